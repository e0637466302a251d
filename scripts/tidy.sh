#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs clang-tidy, with the checks .clang-tidy enables, over the programs'
# sources. A finding fails, and so does clang-tidy itself failing (a file it
# cannot parse, a missing compile database, the tool missing). Exits 77
# (skipped) when the native sources are clean but the web edition's could
# not be checked, its toolchain missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
need clang-tidy "the static checks"
cmake --preset tidy >/dev/null
# The help texts the programs include are made by the build.
cmake --build build/tidy --target sphera_pages >/dev/null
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
# the files named *_web.cpp that the build chooses for that system) and
# those with a part of their own for WebAssembly, checked again with that
# toolchain's headers (the headers they share with the rest are checked
# above). The toolchain is installed with the rest (scripts/install-deps.sh);
# without it the web half is not checked, and this says so in its status.
web_sources=()
web_checked=1
if command -v em-config >/dev/null && command -v emcc >/dev/null; then
  sysroot=$(em-config CACHE)/sysroot
  if [[ ! -d $sysroot/include/c++/v1 ]]; then
    # The toolchain puts its headers in its cache on first use.
    emcc -x c++ -fsyntax-only - <<<'int main() {}' ||
      { echo "clang-tidy: emscripten could not set up its headers in $sysroot" >&2; exit 1; }
  fi
  mapfile -t web_sources < <({ git ls-files 'src/backends/web/*.cpp' 'apps/web*.cpp' 'src/*_web.cpp'
    git grep -lE '__wasm__|__EMSCRIPTEN__' -- 'src/*.cpp' 'apps/*.cpp'; } | sort -u)
  printf '%s\n' "${web_sources[@]}" |
    xargs -P "$(nproc)" -I{} clang-tidy --quiet --header-filter='^$' {} -- -std=c++20 \
      --target=wasm32-unknown-emscripten --sysroot="$sysroot" -nostdinc++ \
      -isystem "$sysroot/include/c++/v1" -isystem "$sysroot/include/compat" \
      -isystem "$sysroot/include" -D__EMSCRIPTEN__ -DEMSCRIPTEN -fexceptions \
      -I"$PWD/src" -I"$PWD" >>"$log" 2>&1 || status=$?
else
  web_checked=0
fi
if [[ $status -ne 0 ]] || grep -qE "warning:|error:" "$log"; then
  grep -E "warning:|error:" "$log" | sort -u || cat "$log"
  echo "clang-tidy: failed (status $status)" >&2
  exit 1
fi
if [[ $web_checked -eq 0 ]]; then
  echo "clang-tidy: clean (${#sources[@]} files); the web edition's files skipped: no WebAssembly" \
    "toolchain (emscripten; scripts/install-deps.sh installs it)"
  exit 77
fi
echo "clang-tidy: clean (${#sources[@]} files, and ${#web_sources[@]} for WebAssembly)"
