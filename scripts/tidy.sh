#!/usr/bin/env bash
# Runs clang-tidy, with the checks .clang-tidy enables, over the programs'
# sources; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/tidy
cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DSPHERA_TESTS=OFF \
  -DSPHERA_BENCHMARKS=OFF >/dev/null
findings=$(git ls-files 'src/*.cpp' 'apps/*.cpp' |
  xargs -P "$(nproc)" -n 1 clang-tidy -p "$build" --quiet 2>/dev/null | grep -E "warning:|error:" || true)
if [[ -n "$findings" ]]; then
  echo "$findings" | sort -u
  exit 1
fi
echo "clang-tidy: clean"
