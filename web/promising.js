// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Put before the faster build of the page's module, for the browsers that
// can suspend WebAssembly themselves (JavaScript promise integration): the
// program's sleep becomes a suspending import and its main a promising
// export, so a wait parks the program's own stack while the page runs on.
//
// The toolchain gives imports and exports short generated names, so the
// sleep is found by identity, and main at the one moment the runtime looks
// it up: the call that starts the program, right after this hook.
Module['instantiateWasm'] = function(imports, receiveInstance) {
  // What this relies on of the toolchain's own script (Debian 12's
  // emscripten); another version may name them otherwise.
  if (typeof readyPromiseReject !== 'function' || typeof sphera_web_sleep !== 'function') {
    Module['spheraPage'].event('error', 'This build of the page was made with an emscripten it ' +
                               'does not know; add ?waits=asyncify to the address to use the other.');
    return false;
  }
  var suspendingSleep = new WebAssembly.Suspending(function(ms) {
    return new Promise(function(wakeUp) { Module['spheraPage'].sleep(ms, wakeUp); });
  });
  for (var space in imports) {
    for (var name in imports[space]) {
      if (imports[space][name] === sphera_web_sleep) imports[space][name] = suspendingSleep;
    }
  }
  // The page has compiled the module once, for every run of either program.
  var compiled = Module['spheraWasm'];
  WebAssembly.instantiate(compiled, imports)
      .then(function(instance) { receiveInstance(instance, compiled); }, readyPromiseReject);
  return {};
};
Module['onRuntimeInitialized'] = function() {
  var exports = Module['asm'];
  // A copy: the instance's own exports object is frozen, and a proxy of it
  // may not hand out anything but its own values.
  Module['asm'] = new Proxy(Object.assign({}, exports), {
    get: function(target, key) {
      Module['asm'] = exports;
      return WebAssembly.promising(target[key]);
    }
  });
};
