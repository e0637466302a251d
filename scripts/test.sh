#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a normal build with
# warnings as errors, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DSPHERA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build/sanitize -DCMAKE_BUILD_TYPE=Debug -DSPHERA_SANITIZE=ON -DSPHERA_BENCHMARKS=OFF

scripts/tidy.sh

# The window backend opens, draws and closes on a real (virtual) display.
if [[ -x scripts/window-smoke.sh ]]; then
  scripts/window-smoke.sh build/test
fi

# In CI, or when asked for, every fuzz harness runs half a minute on its
# corpus (all at once; fuzz/run.sh runs them longer).
if [[ "${CI:-}" == true || "${SPHERA_FUZZ:-}" == 1 ]]; then
  SPHERA_FUZZ=1 scripts/install-deps.sh
  fuzz/run.sh 30
fi
