#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds, and runs every test: a normal build with
# warnings as errors ("release"), then the same tests under AddressSanitizer
# and UndefinedBehaviorSanitizer ("sanitizers"), then clang-tidy, the
# formatting check and the window smoke test.
#
# Every step runs even when an earlier one failed, and the last line says
# what was counted in each:
#   release: 230 passed, 0 failed, 4 skipped; sanitizers: ...; checks: ...
# The status is non-zero when anything failed. SPHERA_JOBS limits the
# parallel jobs (default: one per processor).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh

jobs=${SPHERA_JOBS:-$(nproc)}
suites=()    # "label: N passed, N failed, N skipped" per build
checks=()    # "name passed" or "name FAILED" per other step
failed=0

summary() {
  local parts=("${suites[@]}") joined
  [[ ${#checks[@]} -gt 0 ]] && parts+=("checks: $(IFS=,; echo "${checks[*]}" | sed 's/,/, /g')")
  joined=$(printf '%s; ' "${parts[@]}")
  echo
  echo "${joined%; }"
}
trap summary EXIT

check() {  # name, then the command
  local name=$1
  shift
  if "$@"; then
    checks+=("$name passed")
  else
    checks+=("$name FAILED")
    failed=1
  fi
}

if ! scripts/install-deps.sh; then
  checks+=("installing FAILED")
  exit 1
fi

# ctest pads every name with dots to the longest one; one space reads better.
readable() { sed -uE 's/ \.{2,} / /'; }

# Root may read anything, so the tests of unreadable files and read-only
# folders skip themselves; they run again as an ordinary user, and count as
# passed or failed in that build instead of skipped.
permission_tests='*ReadOnlyFolder*:*MayNotBeRead*:*Unreadable*'
rerun_as_user() {  # build dir; prints "passed failed"
  local dir=$1 passed=0 failing=0 log
  log=$(mktemp)
  for suite in unit_tests e2e_tests; do
    runuser -u nobody -- "$dir/tests/$suite" --gtest_filter="$permission_tests" >"$log" 2>&1
    passed=$((passed + $(grep -c '^\[       OK \]' "$log")))
    failing=$((failing + $(grep -cE '^\[  FAILED  \] [^ ]+ \(' "$log")))
    grep -E '^\[  FAILED  \] [^ ]+ \(' "$log" | sed 's/^/  as an ordinary user: /' >&2
  done
  rm -f "$log"
  echo "$passed $failing"
}

run_suite() {  # preset of CMakePresets.json, label for the summary
  local preset=$1 label=$2 dir=build/$1
  echo "== $label (build/$preset)"
  if ! cmake --preset "$preset" >/dev/null; then
    suites+=("$label: did not configure")
    failed=1
    return
  fi
  if ! cmake --build --preset "$preset" -j "$jobs"; then
    suites+=("$label: did not build")
    failed=1
    return
  fi
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$dir/ctest.log" | readable
  local total failing skipping
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log")
  failing=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$dir/ctest.log")
  skipping=$(grep -cE '^[[:space:]]+[0-9]+ - .*\(Skipped\)$' "$dir/ctest.log")
  if [[ -z $total || -z $failing ]]; then
    suites+=("$label: ctest did not finish")
    failed=1
    return
  fi
  if [[ $(id -u) -eq 0 && $skipping -gt 0 ]]; then
    if runuser -u nobody -- test -x "$dir/tests/e2e_tests" 2>/dev/null; then
      local again
      read -r -a again < <(rerun_as_user "$dir")
      skipping=$((skipping - again[0] - again[1]))
      failing=$((failing + again[1]))
    else
      echo "permission tests: $dir cannot be read by an ordinary user here; left skipped"
    fi
  fi
  [[ $failing -eq 0 ]] || failed=1
  suites+=("$label: $((total - failing - skipping)) passed, $failing failed, $skipping skipped")
}

run_suite test release
run_suite sanitize sanitizers

echo "== static checks"
check clang-tidy scripts/tidy.sh
check formatting scripts/format-check.sh

# The window backend opens, draws and closes on a real (virtual) display.
if [[ -x scripts/window-smoke.sh ]]; then
  echo "== window"
  check "window smoke" scripts/window-smoke.sh build/test
fi

# In CI, or when asked for, every fuzz harness runs half a minute on its
# corpus (all at once; fuzz/run.sh runs them longer).
if [[ "${CI:-}" == true || "${SPHERA_FUZZ:-}" == 1 ]]; then
  echo "== fuzzing"
  check fuzzing bash -c 'SPHERA_FUZZ=1 scripts/install-deps.sh && fuzz/run.sh 30'
fi

exit "$failed"
