#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a normal build with
# warnings as errors, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run_suite() {  # a preset of CMakePresets.json
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" | tee "build/$preset/ctest.log"
}

# "100% tests passed, 0 tests failed out of 212" from each suite, summed.
summary() {
  local passed=0 failed=0 skipped=0 total
  for log in build/test/ctest.log build/sanitize/ctest.log; do
    total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log")
    local failing
    failing=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$log")
    local skipping
    skipping=$(grep -cE '^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$log" || true)
    passed=$((passed + total - failing - skipping))
    failed=$((failed + failing))
    skipped=$((skipped + skipping))
  done
  echo "tests: $passed passed, $failed failed, $skipped skipped"
}

run_suite test
run_suite sanitize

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
scripts/format-check.sh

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

summary
