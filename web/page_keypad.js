// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keypad, for a touch screen that has no keyboard for a
// canvas: the keys the programs read, each a button typing its key. It is
// shown where the pointer is coarse, or once the screen is touched, and
// goes away once a real keyboard types on the screen; where it shows, the
// help starts folded, so the screen gets the room.
'use strict';

(function () {
  const page = window.spheraPage;
  const keypad = document.getElementById('keypad');
  const help = document.getElementById('help');
  if (!page || !keypad) return;

  function show(shown) {
    if (keypad.hidden === !shown) return;
    keypad.hidden = !shown;
    if (shown) help.open = false;
  }

  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button) return;
    page.press(Number(button.dataset.key));
    // The focus goes back to the screen, where a keyboard, if one comes,
    // types.
    page.canvas.focus({ preventScroll: true });
  });

  const touch = matchMedia('(pointer: coarse)');
  show(touch.matches);
  touch.addEventListener('change', () => show(touch.matches));
  document.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') show(true);
  }, true);
  page.canvas.addEventListener('keydown', (event) => {
    if (!event.isTrusted || event.key === 'Unidentified') return;
    if (!touch.matches) show(false);
  });
})();
