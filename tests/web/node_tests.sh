#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The viewer's unit tests and the platform's, built for WebAssembly and run
# under node: the machine behaves the same with the web build's numbers.
# Exits 77 (skipped) when node or the web toolchain is missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if ! command -v node >/dev/null || ! command -v emcc >/dev/null; then
  echo "SKIP: the web toolchain is not installed (scripts/web.sh build installs it)"
  exit 77
fi
"$root/scripts/web.sh" node >/dev/null
ctest --test-dir "$root/build/web-build" --output-on-failure
