#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the libFuzzer harnesses in their own build folder and runs each for
# the given number of seconds (default 120), all at once, each on its seed
# corpus plus what earlier runs found. Prints the executions of each and any
# finding; exits non-zero when a harness found something.
#
#   fuzz/run.sh [seconds-per-harness]
#
# SPHERA_FUZZ_CXX names the compiler (default clang++-14); SPHERA_FUZZ_FORKS
# runs that many processes per harness (default 1). The scratch folders go
# to TMPDIR, else /dev/shm.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-120}
forks=${SPHERA_FUZZ_FORKS:-1}
build=$root/build/fuzz

# harness, seed corpus, longest input
harnesses=(
  "text_value text_value 4096"
  "text_file text_file 16384"
  "line_editor line_editor 4096"
  "catalogue catalogue 16384"
  "key_script key_script 4096"
  "listing listing 4096"
  "molecule molecule 16384"
  "mol2dat mol2dat 16384"
)

targets=()
for entry in "${harnesses[@]}"; do
  read -r name _ _ <<<"$entry"
  targets+=("fuzz_$name")
done
cmake --preset fuzz -DCMAKE_CXX_COMPILER="${SPHERA_FUZZ_CXX:-clang++-14}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The harnesses that play a folder make and remove files at every input: a
# scratch folder in memory runs them about twice as fast as one on disk.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
  export TMPDIR=/dev/shm
fi

mkdir -p "$build/findings" "$build/logs"
stamp=$build/logs/started
touch "$stamp"
pids=()
for entry in "${harnesses[@]}"; do
  read -r name seeds longest <<<"$entry"
  # New inputs go to the working corpus; the seeds in the source tree stay as they are.
  mkdir -p "$build/corpus/$name"
  options=(-max_total_time="$seconds" -max_len="$longest" -timeout=60 -print_final_stats=1
    -artifact_prefix="$build/findings/$name-")
  [[ $forks -gt 1 ]] && options+=(-fork="$forks")
  "$build/fuzz/fuzz_$name" "${options[@]}" "$build/corpus/$name" "$root/fuzz/corpus/$seeds" \
    >"$build/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!harnesses[@]}"; do
  read -r name _ _ <<<"${harnesses[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  log=$build/logs/$name.log
  # The last progress line counts every execution, in a fork run too.
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  findings=$(find "$build/findings" -name "$name-*" -newer "$stamp" | wc -l)
  if [[ $status -ne 0 || $findings -ne 0 ]]; then
    failed=1
    printf '%-12s %12s executions  FOUND SOMETHING (status %d), see %s\n' \
      "$name" "${runs:-0}" "$status" "$log"
    grep -E 'rule broken|ERROR: |SUMMARY: |runtime error' "$log" | head -5 | sed 's/^/    /'
    find "$build/findings" -name "$name-*" -newer "$stamp" | sed 's/^/    /'
  else
    printf '%-12s %12s executions  ok\n' "$name" "${runs:-0}"
  fi
done
exit $failed
