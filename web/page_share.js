// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Links that open a view: the program, the molecule and the tilt, carried
// in the address's fragment, which browsers never send to a server:
//
//   PAGE#sphera=1&program=16&name=CAFFEINE.DAT&tilt=30&molecule=DATA
//
// DATA is the molecule file's bytes in the zlib format (the browser's
// "deflate"), in base64url without padding; the tilt is the answer typed
// at the angle's prompt. sphera-snap --link makes the same links, to the
// same limits.
//
// Whoever made a link chose its every byte: it is read with its size
// bounded before each step (the text, the compressed bytes, the unpacked
// molecule), and anything that is not a view this page can show is refused
// with what is wrong, before the program sees any of it.
'use strict';

window.SpheraShare = (function () {
  const kLongestFragment = 64 * 1024;
  const kLargestMolecule = 64 * 1024;
  const kLongestTilt = 40;
  const kMostAtoms = 200;
  const kName = /^[A-Z0-9_~-]{1,8}\.DAT$/;
  const kTilt = /^[0-9 +\-.EeDd]*$/;
  const kNumber = /^[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?$/;

  // What is wrong with a link or a view, worded for the person.
  class ShareError extends Error {}

  function isLink(fragment) {
    return /^#?sphera=/.test(fragment);
  }

  function toBase64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
      throw new ShareError('its molecule is damaged (it is not base64url text)');
    }
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice((text.length + 3) % 4));
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function packed(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Unpacks no more than `limit` bytes: a small link may unpack to a huge
  // file, and is refused as soon as it passes the limit.
  async function unpacked(bytes, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const parts = [];
    let size = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        size += value.length;
        if (size > limit) {
          reader.cancel().catch(() => {});
          throw new ShareError('its molecule is too large (more than ' + limit + ' bytes unpacked)');
        }
        parts.push(value);
      }
    } catch (error) {
      if (error instanceof ShareError) throw error;
      throw new ShareError('its molecule is damaged (the compressed data do not unpack)');
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const part of parts) {
      whole.set(part, at);
      at += part.length;
    }
    return whole;
  }

  // A molecule file as mol2dat writes it and the samples are: up to 200
  // lines of five numbers (type code, x, y, z, radius), parted by blanks or
  // a comma; Ctrl-Z ends the data, as the program reads it.
  function moleculeProblem(bytes) {
    if (bytes.length > kLargestMolecule) return 'the molecule file is larger than ' + kLargestMolecule + ' bytes';
    let end = bytes.indexOf(0x1a);
    if (end < 0) end = bytes.length;
    let text = '';
    for (let i = 0; i < end; ++i) text += String.fromCharCode(bytes[i]);
    const lines = text.split(/\r\n?|\n/);
    if (lines[lines.length - 1] === '') lines.pop();
    if (!lines.length) return 'the molecule file holds no atoms';
    for (let i = 0; i < lines.length; ++i) {
      const fields = lines[i].replace(/^ +| +$/g, '').split(/ *, *| +/);
      if (fields.length !== 5 || !fields.every((field) => kNumber.test(field))) {
        return 'line ' + (i + 1) + ' of the molecule is not five numbers';
      }
    }
    if (lines.length > kMostAtoms) return 'the molecule has more than ' + kMostAtoms + ' atoms';
    return '';
  }

  function fieldsProblem(view) {
    if (view.program !== '4' && view.program !== '16') return 'the program must be 4 or 16';
    if (!kName.test(view.name)) {
      return 'the molecule\'s name ' + view.name + ' is not NAME.DAT with up to eight letters, digits, _, - or ~';
    }
    if (view.tilt.length > kLongestTilt) return 'the tilt answer is too long';
    if (!kTilt.test(view.tilt)) return 'the tilt answer holds more than a number';
    return '';
  }

  // The link to `view` ({program: '4'|'16', name, tilt, bytes}) on the page
  // at `base`.
  async function makeLink(base, view) {
    const problem = fieldsProblem(view) || moleculeProblem(view.bytes);
    if (problem) throw new ShareError(problem);
    const fields = new URLSearchParams();
    fields.set('sphera', '1');
    fields.set('program', view.program);
    fields.set('name', view.name);
    fields.set('tilt', view.tilt);
    fields.set('molecule', toBase64url(await packed(view.bytes)));
    const fragment = fields.toString();
    if (fragment.length > kLongestFragment) {
      throw new ShareError('the link would be longer than ' + kLongestFragment + ' characters');
    }
    return base + '#' + fragment;
  }

  // The view a link's fragment holds, or a ShareError saying what is wrong.
  async function readLink(fragment) {
    if (fragment.length > kLongestFragment) {
      throw new ShareError('it is too long (' + fragment.length + ' characters after the #; a link ' +
                           'to a view holds at most ' + kLongestFragment + ')');
    }
    const fields = new URLSearchParams(fragment.replace(/^#/, ''));
    if (fields.get('sphera') !== '1') throw new ShareError('it was made for another version of this page');
    const view = {
      program: fields.get('program') || '',
      name: fields.get('name') || '',
      tilt: fields.get('tilt'),
      bytes: null,
    };
    if (view.tilt === null || !fields.has('molecule')) throw new ShareError('it is cut short');
    const problem = fieldsProblem(view);
    if (problem) throw new ShareError(problem);
    view.bytes = await unpacked(fromBase64url(fields.get('molecule')), kLargestMolecule);
    const moleculeWrong = moleculeProblem(view.bytes);
    if (moleculeWrong) throw new ShareError('it holds no molecule: ' + moleculeWrong);
    return view;
  }

  return { isLink, makeLink, readLink, ShareError };
})();
