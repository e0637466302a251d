#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds, and runs every test: a normal build with
# warnings as errors ("release", with the web edition's tests), the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer
# ("sanitizers"), a build without the window and Open Babel ("headless"),
# then clang-tidy, the formatting check and the window smoke test.
#
#   scripts/test.sh          everything
#   scripts/test.sh native   all but the web edition (nothing of its toolchain
#                            or browser installed, built or run)
#
# Every step runs even when an earlier one failed, and the last line says
# what was counted in each:
#   release: 463 passed, 0 failed, 3 skipped; sanitizers: 458 passed, 0 failed,
#   4 skipped; headless: 398 passed, 0 failed, 58 skipped; checks: clang-tidy
#   passed, formatting passed, window smoke passed, fuzzing passed
# A check that cannot run here exits with status 77 and says why in its last
# line; it counts as skipped, not passed. The status is non-zero when
# anything failed. SPHERA_JOBS limits the parallel jobs (default: one per
# processor).
set -uo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/common.sh
# As the tests see it (they were built with the physical path).
root=$(pwd -P)

mode=${1:-all}
case "$mode" in
  all) deps=() ;;
  native) deps=(--native) ;;
  *) echo "usage: scripts/test.sh [native]" >&2; exit 2 ;;
esac

jobs=${SPHERA_JOBS:-$(nproc)}
suites=()    # "label: N passed, N failed, N skipped" per build
checks=()    # "name passed", "name skipped" or "name FAILED" per other step
reasons=()   # why a check was skipped, in its own words
failed=0

summary() {
  local parts=("${suites[@]}") joined
  [[ ${#checks[@]} -gt 0 ]] && parts+=("checks: $(IFS=,; echo "${checks[*]}" | sed 's/,/, /g')")
  joined=$(printf '%s; ' "${parts[@]}")
  echo
  [[ ${#reasons[@]} -gt 0 ]] && printf '  %s\n' "${reasons[@]}"
  echo "${joined%; }"
}
trap summary EXIT

check() {  # name, then the command
  local name=$1 status out
  shift
  out=$(mktemp)
  "$@" 2>&1 | tee "$out"
  status=${PIPESTATUS[0]}
  case $status in
    0) checks+=("$name passed") ;;
    77)
      checks+=("$name skipped")
      reasons+=("$name skipped: $(tail -n 1 "$out")")
      ;;
    *)
      checks+=("$name FAILED")
      failed=1
      ;;
  esac
  rm -f "$out"
}

if ! scripts/install-deps.sh "${deps[@]}"; then
  checks+=("installing FAILED")
  exit 1
fi

# ctest pads every name with dots to the longest one; one space reads better.
readable() { sed -uE 's/ \.{2,} / /'; }

# Root may read anything, so the tests of unreadable files and read-only
# folders skip themselves; those that did run again as an ordinary user, and
# count as passed or failed in that build instead of skipped.
permission_tests='ReadOnlyFolder|MayNotBeRead|Unreadable'

# as_user COMMAND...: runs COMMAND as nobody with the clone at its own path
# (the tests name their programs and fixtures by absolute path). A clone in
# a folder nobody may enter (root's home) is shown there through a private
# mount: an open empty folder over the closed one, the clone bound back in.
# Status 125 when the clone cannot be reached at all.
as_user() {
  local probe=(test -x "$root" -a -r "$root/tests")
  if runuser -u nobody -- "${probe[@]}" 2>/dev/null; then
    runuser -u nobody -- "$@"
    return
  fi
  local closed= folder= part
  local -a parts
  IFS=/ read -r -a parts <<<"${root#/}"
  for part in "${parts[@]}"; do
    folder=$folder/$part
    if ! runuser -u nobody -- test -x "$folder" 2>/dev/null; then
      closed=$folder
      break
    fi
  done
  [[ -n $closed && $closed != "$root" ]] || return 125
  # A bare chroot, whose root folder is no mount of its own, allows no
  # private mounts.
  unshare --mount --propagation private true 2>/dev/null || return 125
  unshare --mount --propagation private bash -c '
    root=$1 closed=$2
    shift 2
    held=$(mktemp -d /tmp/sphera-clone.XXXXXX) &&
      mount --bind "$root" "$held" &&
      mount -t tmpfs -o mode=755 tmpfs "$closed" &&
      mkdir -p "$root" &&
      mount --bind "$held" "$root" &&
      umount "$held" && rmdir "$held" &&
      runuser -u nobody -- test -x "$root" -a -r "$root/tests" || exit 125
    runuser -u nobody -- "$@"
  ' as_user "$root" "$closed" "$@"
}

# rerun_as_user BUILD-DIR SKIPPED-NAMES-FILE: prints "passed failed" for the
# skipped permission tests run again, each counted once by its name.
rerun_as_user() {
  local dir=$1 skipped=$2 passed=0 failing=0 suite names log status
  names=$(mktemp)
  log=$(mktemp)
  for suite in unit_tests e2e_tests; do
    [[ -x $dir/tests/$suite ]] || continue
    # Those of this suite's tests that were skipped, by their full names.
    "$dir/tests/$suite" --gtest_list_tests 2>/dev/null |
      awk '/^[^ ]/ {suite = $1; next} /^  / {print suite $1}' | grep -Fx -f "$skipped" >"$names"
    [[ -s $names ]] || continue
    status=0
    as_user env LSAN_OPTIONS="suppressions=$root/tests/openbabel-leaks.supp:print_suppressions=0" \
      "$root/$dir/tests/$suite" --gtest_filter="$(paste -sd: "$names")" >"$log" 2>&1 || status=$?
    if [[ $status -eq 125 ]]; then
      rm -f "$names" "$log"
      echo "unreachable"
      return
    fi
    local ok again
    ok=$(sed -nE 's/^\[       OK \] ([^ ,]+).*/\1/p' "$log" | grep -Fx -f "$names" | sort -u | wc -l)
    again=$(sed -nE 's/^\[  SKIPPED \] ([^ ,]+) \(.*/\1/p' "$log" | grep -Fx -f "$names" | sort -u | wc -l)
    passed=$((passed + ok))
    # A test that neither passed nor skipped again failed, also one that
    # never reported because its suite crashed.
    failing=$((failing + $(wc -l <"$names") - ok - again))
    sed -nE 's/^\[       OK \] ([^ ,]+).*/\1/p; s/^\[  SKIPPED \] ([^ ,]+) \(.*/\1/p' "$log" |
      grep -Fxv -f - "$names" | sed 's/^/  as an ordinary user: [  FAILED  ] /' >&2
  done
  rm -f "$names" "$log"
  echo "$passed $failing"
}

run_suite() {  # preset of CMakePresets.json, label for the summary, then ctest's own options
  local preset=$1 label=$2 dir=build/$1 started=$SECONDS
  shift 2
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
  ctest --preset "$preset" -j "$jobs" "$@" 2>&1 | tee "$dir/ctest.log" | readable
  local total failing skipping note=
  # The last count is this run's: a test that runs a ctest of its own (the
  # web edition's) prints one before it.
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$dir/ctest.log" | tail -n 1)
  failing=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "$dir/ctest.log" | tail -n 1)
  sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \(Skipped\)$/\1/p' "$dir/ctest.log" | sort -u >"$dir/skipped.txt"
  skipping=$(wc -l <"$dir/skipped.txt")
  if [[ -z $total || -z $failing ]]; then
    suites+=("$label: ctest did not finish")
    failed=1
    return
  fi
  if [[ $(id -u) -eq 0 ]] && grep -qE "$permission_tests" "$dir/skipped.txt"; then
    grep -E "$permission_tests" "$dir/skipped.txt" >"$dir/skipped-permissions.txt"
    local again
    read -r -a again < <(rerun_as_user "$dir" "$dir/skipped-permissions.txt")
    if [[ ${again[0]} == unreachable ]]; then
      note=" (the permission tests among them: an ordinary user cannot reach $root)"
      echo "permission tests: an ordinary user cannot reach $root here; left skipped"
    else
      skipping=$((skipping - again[0] - again[1]))
      failing=$((failing + again[1]))
    fi
  fi
  [[ $failing -eq 0 ]] || failed=1
  suites+=("$label: $((total - failing - skipping)) passed, $failing failed, $skipping skipped$note")
  echo "$label: took $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

web=()
[[ $mode == native ]] && web=(-E '^web\.')
run_suite test release "${web[@]}"
run_suite sanitize sanitizers
# The web edition's tests belong to the release suite.
run_suite headless headless -E '^web\.'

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
