// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the page for use offline: the service worker (service_worker.js)
// caches the page, both builds of the module and the samples on the first
// visit, and serves them when the server cannot be reached. Once it holds
// them all, the page's body says so (data-offline="ready").
'use strict';

(function () {
  if (!('serviceWorker' in navigator)) return;
  const ready = () => { document.body.dataset.offline = 'ready'; };
  navigator.serviceWorker.addEventListener('message', (event) => {
    if (event.data === 'kept') ready();
  });
  navigator.serviceWorker.register('service_worker.js').then((registration) => {
    // A worker that was already in charge has kept the page before.
    if (registration.active && navigator.serviceWorker.controller) ready();
  }, (error) => console.warn('The page cannot be kept for offline use: ' + error.message));
})();
