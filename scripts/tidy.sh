#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs clang-tidy, with the checks .clang-tidy enables, over the programs'
# sources. A finding fails, and so does clang-tidy itself failing (a file it
# cannot parse, a missing compile database, the tool missing).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
need clang-tidy "the static checks"
cmake --preset tidy >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The sources this configuration builds (the window backend's only where
# SDL2 is installed), as the compile database lists them.
mapfile -t sources < <(git ls-files 'src/*.cpp' 'apps/*.cpp' |
  grep -Fxf <(sed -n 's|^ *"file": *"'"$PWD"'/\(.*\)",\{0,1\}$|\1|p' build/tidy/compile_commands.json))
[[ ${#sources[@]} -gt 0 ]] || { echo "clang-tidy: no sources in build/tidy/compile_commands.json" >&2; exit 1; }
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy -p build/tidy --quiet >"$log" 2>&1 || status=$?
# The web edition's own files (its backend's folder, the page's programs,
# and the files named *_web.cpp that the build chooses for that system) are
# built only for WebAssembly: checked with that toolchain's headers when it
# is installed (the headers they share with the rest are checked above).
web_sources=()
sysroot=/usr/share/emscripten/cache/sysroot
if [[ -d $sysroot/include ]]; then
  mapfile -t web_sources < <(git ls-files 'src/backends/web/*.cpp' 'apps/web*.cpp' 'src/*_web.cpp')
  printf '%s\n' "${web_sources[@]}" |
    xargs -P "$(nproc)" -I{} clang-tidy --quiet --header-filter='^$' {} -- -std=c++20 \
      --target=wasm32-unknown-emscripten --sysroot="$sysroot" -nostdinc++ \
      -isystem "$sysroot/include/c++/v1" -isystem "$sysroot/include/compat" \
      -isystem "$sysroot/include" -D__EMSCRIPTEN__ -DEMSCRIPTEN -fexceptions \
      -I"$PWD/src" -I"$PWD" >>"$log" 2>&1 || status=$?
else
  echo "clang-tidy: the web edition's files not checked (no WebAssembly toolchain)"
fi
if [[ $status -ne 0 ]] || grep -qE "warning:|error:" "$log"; then
  grep -E "warning:|error:" "$log" | sort -u || cat "$log"
  echo "clang-tidy: failed (status $status)" >&2
  exit 1
fi
echo "clang-tidy: clean ($((${#sources[@]} + ${#web_sources[@]})) files)"
