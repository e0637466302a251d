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

# Root may read anything, so the tests of unreadable files and read-only
# folders skip themselves; run them once more as an ordinary user.
if [[ $(id -u) -eq 0 ]]; then
  permission_tests='*ReadOnlyFolder*:*MayNotBeRead*:*Unreadable*'
  if runuser -u nobody -- test -x build/test/tests/e2e_tests 2>/dev/null; then
    for suite in unit_tests e2e_tests; do
      runuser -u nobody -- "build/test/tests/$suite" --gtest_filter="$permission_tests" --gtest_brief=1
    done
  else
    echo "permission tests: the build cannot be read by an ordinary user here; not run again"
  fi
fi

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
