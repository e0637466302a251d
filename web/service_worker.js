// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page's service worker: on the first visit it keeps the page, both
// builds of the module and the samples; after that it asks the server first
// (so a new version is seen at once, never mixed with a kept one) and
// answers from what it kept when the server cannot be reached.
'use strict';

const kCache = 'sphera';
const kFiles = ['./', 'index.html', 'page.css', 'page.js', 'page_keypad.js', 'page_offline.js', 'page_share.js',
  'sphera.webmanifest', 'sphera.svg', 'sphera-192.png', 'sphera-512.png',
  'sphera.js', 'sphera.wasm', 'sphera-asyncify.js', 'sphera-asyncify.wasm',
  'samples/index.txt'];

async function keepAll() {
  const cache = await caches.open(kCache);
  await cache.addAll(kFiles);
  const list = await cache.match('samples/index.txt').then((response) => response.text());
  await cache.addAll(list.split('\n').filter((name) => name).map((name) => 'samples/' + name));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepAll().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim().then(async () => {
    for (const client of await self.clients.matchAll()) client.postMessage('kept');
  }));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      // Kept under its own name only: an address's settings make no new copy.
      if (response.ok && new URL(request.url).search === '') {
        const copy = response.clone();
        caches.open(kCache).then((cache) => cache.put(request, copy));
      }
      return response;
    } catch (error) {
      // The page's address carries its settings; the page is the same.
      const kept = await caches.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
