#!/usr/bin/env bash
# Runs clang-tidy, with the checks .clang-tidy enables, over the programs'
# sources; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DSPHERA_TESTS=OFF \
  -DSPHERA_BENCHMARKS=OFF >/dev/null
findings=$(git ls-files 'src/*.cpp' 'apps/*.cpp' | grep -vE '/web[^/]*\.cpp$' |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null | grep -E "warning:|error:" || true)
# The web edition's own files are built only for WebAssembly: checked with
# that toolchain's headers when it is installed (the headers they share
# with the rest are checked above).
sysroot=/usr/share/emscripten/cache/sysroot
if [[ -d $sysroot/include ]]; then
  findings+=$(git ls-files 'src/*.cpp' 'apps/*.cpp' | grep -E '/web[^/]*\.cpp$' |
    xargs -P "$(nproc)" -I{} clang-tidy --quiet --header-filter='^$' {} -- -std=c++20 \
      --target=wasm32-unknown-emscripten --sysroot="$sysroot" -nostdinc++ \
      -isystem "$sysroot/include/c++/v1" -isystem "$sysroot/include/compat" \
      -isystem "$sysroot/include" -D__EMSCRIPTEN__ -DEMSCRIPTEN -fexceptions \
      -I"$PWD/src" -I"$PWD" 2>/dev/null | grep -E "warning:|error:" || true)
else
  echo "clang-tidy: the web edition's files not checked (no WebAssembly toolchain)"
fi
if [[ -n "$findings" ]]; then
  echo "$findings" | sort -u
  exit 1
fi
echo "clang-tidy: clean"
