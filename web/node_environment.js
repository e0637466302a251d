// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Under node the programs see the host's environment, as the native ones do
// (SPHERA_KEYS, SPHERA_SHOT, ...), instead of the toolchain's stand-in.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  Object.assign(ENV, process.env);
});
