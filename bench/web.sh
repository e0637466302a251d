#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The web edition's speed and size: the 200-atom ball's sheet in headless
# Chromium (the page's bench=1 hook: from the angle's Enter to the strip's
# first poll), the page's first sheet and a second one in the same visit,
# and the first sheet of the build for browsers that cannot suspend
# WebAssembly, set against the same sheet drawn natively in process (the
# sheet benchmark) and the native headless program from start to end; and
# the size of what the page loads (either build).
#
#   bench/web.sh            five page visits per program (medians shown)
#   SPHERA_BENCH_REPS=9 bench/web.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reps=${SPHERA_BENCH_REPS:-5}
native=$root/build/bench-release  # the bench preset's folder

echo "Building the web folder and the native benchmarks ..." >&2
"$root/scripts/web.sh" build >/dev/null
(cd "$root" && cmake --preset bench >/dev/null)
cmake --build "$native" -j "${SPHERA_JOBS:-6}" --target viewer_bench sphera4 sphera16 >/dev/null

# The page is driven over the browser's debugging socket: node's own
# WebSocket (behind a flag in node 20), else Debian's node-ws.
node_flags=()
node --experimental-websocket -e '' 2>/dev/null && node_flags=(--experimental-websocket)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

work=$(mktemp -d)
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The page's folder with the ball as its only molecule.
cp -r "$root/build/web" "$work/site"
rm -f "$work/site/samples/"*.DAT
python3 "$root/tests/web/ball.py" 200 >"$work/site/samples/BALL.DAT"
echo BALL.DAT >"$work/site/samples/index.txt"
python3 "$root/scripts/web_server.py" "$work/site" 0 >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q 'http://' "$work/server.log" && break
  sleep 0.1
done
address=$(grep -o 'http://[0-9.:]*/' "$work/server.log")

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

page_sheet() {
  local program=$1 keys=$2 extra=${3:-}
  node "${node_flags[@]}" "$root/tests/web/browser.mjs" \
    "${address}?program=$program&keys=$keys&shot=1&bench=1$extra" 2>/dev/null |
    python3 -c 'import json, sys; print(json.load(sys.stdin)["bench"].split()[0])'
}

printf '%-10s %14s %14s %16s %16s %18s %14s\n' program "page, first" "page, second" \
  "asyncify, first" "native, sheet" "native, headless" "size"
for program in 4 16; do
  first=()
  second=()
  fallback=()
  for ((i = 0; i < reps; i++)); do
    first+=("$(page_sheet "$program" '1%0A30%0A')")
    # The second viewing of the same visit: the code is compiled and warm.
    second+=("$(page_sheet "$program" '1%0A30%0A%7Bwait%201%7Dx1%0A30%0A')")
    fallback+=("$(page_sheet "$program" '1%0A30%0A' '&waits=asyncify')")
  done
  in_process=$("$native/bench/viewer_bench" --benchmark_filter="BM_Sheet/sphera$program/ball200" \
    --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null | awk -F, '/_median/ { print $3 }')
  mkdir -p "$work/native"
  cp "$work/site/samples/BALL.DAT" "$work/native/"
  printf '1\n30\n' >"$work/keys"
  headless=()
  for ((i = 0; i < reps; i++)); do
    begin=$(date +%s%N)
    (cd "$work/native" && SPHERA_DISPLAY=headless SPHERA_KEYS="$work/keys" \
      "$native/sphera$program" >/dev/null)
    end=$(date +%s%N)
    headless+=("$(awk -v ns=$((end - begin)) 'BEGIN { print ns / 1e6 }')")
  done
  bytes() { echo $(($(stat -c %s "$1.js") + $(stat -c %s "$1.wasm"))); }
  size=$(bytes "$root/build/web/sphera$program")
  fallback_size=$(bytes "$root/build/web/sphera$program-asyncify")
  printf '%-10s %11.1f ms %11.1f ms %13.1f ms %13.2f ms %15.1f ms %4d / %3d kB\n' "sphera$program" \
    "$(printf '%s\n' "${first[@]}" | median)" "$(printf '%s\n' "${second[@]}" | median)" \
    "$(printf '%s\n' "${fallback[@]}" | median)" "$in_process" \
    "$(printf '%s\n' "${headless[@]}" | median)" $((size / 1000)) $((fallback_size / 1000))
done
