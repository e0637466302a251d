#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Benchmark of the strip playback in a real window, on a virtual display of
# its own: both programs, run as a user runs them, in a folder with one
# sample molecule, driven by a key script that picks it, gives a tilt of 30,
# lets the playback run a fixed number of strip frames and then presses a
# key, which brings back the menu, where the program is left waiting.
#
# From outside, the program's processor time (user + system, from /proc) is
# read when the playback starts, when the menu is back, and after a while at
# the menu. The key script marks those moments with snapshots. Then the
# in-process harness (window_playback, for each program), when built, time every
# strip frame and every restart key.
#
# Figures are printed, not judged; the exit status is non-zero only when
# something could not be run.
#
# Usage: bench/window_playback.sh [build dir]    (default: build/test)
# WINDOW_PLAYBACK_FRAMES sets the strip frames played (default 300, ten
# seconds at the window's 30 a second); SPHERA_FPS is passed on.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(realpath "${1:-$here/../build/test}")
frames=${WINDOW_PLAYBACK_FRAMES:-300}
menu_seconds=2

for program in sphera4 sphera16; do
  if [[ ! -x $build/$program ]]; then
    echo "window playback: $build/$program is missing; build first" >&2
    exit 1
  fi
done
if ! ldd "$build/sphera4" | grep libSDL2 >/dev/null; then
  echo "window playback: $build/sphera4 was built without the window backend" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "window playback: xvfb-run is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../samples/CAFFEINE.DAT" "$work/"

# Runs on the virtual display.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
cd "$WORK"
ticks_per_second=$(getconf CLK_TCK)

now() { date +%s.%N; }
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system
# The display's server: the other process that started this session.
server=
for child in $(cat /proc/$PPID/task/*/children); do
  if [[ $(cat "/proc/$child/comm" 2>/dev/null) == Xvfb ]]; then server=$child; fi
done
server_ticks() { if [[ -n $server ]]; then ticks "$server"; else echo 0; fi; }
source "$COMMON"  # within
alive() { kill -0 "$pid" 2>/dev/null; }
percent() { awk -v t="$1" -v s="$2" -v hz="$ticks_per_second" 'BEGIN { printf "%.2f", 100 * t / hz / s }'; }

printf '%-9s %7s %11s %15s %18s %18s %16s\n' program frames 'played, s' 'strip frames/s' \
  'CPU % (playback)' 'X server CPU %' 'CPU % (menu)'
for program in sphera4 sphera16; do
  polls=40
  [[ $program == sphera16 ]] && polls=1
  rm -f begin.png menu.png ./*.txt
  printf '1\n30\n{shot begin.png}{wait %d}x{shot menu.png}' $((FRAMES * polls)) >keys.txt
  SPHERA_DISPLAY=window SPHERA_KEYS=keys.txt "$BUILD/$program" </dev/null >"$program.out" 2>&1 &
  pid=$!
  if ! within 30 test -e begin.png; then
    echo "window playback: $program did not reach the playback" >&2
    sed 's/^/  /' "$program.out" >&2
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  t1=$(now) s1=$(ticks "$pid") x1=$(server_ticks)
  if ! within $((FRAMES / 10 + 30)) test -e menu.png; then
    echo "window playback: $program did not come back to the menu" >&2
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  t2=$(now) s2=$(ticks "$pid") x2=$(server_ticks)
  sleep "$MENU_SECONDS"
  t3=$(now) s3=$(ticks "$pid")
  kill -TERM "$pid"
  if ! within 10 bash -c "! kill -0 $pid 2>/dev/null"; then
    echo "window playback: $program did not end on SIGTERM" >&2
    kill -KILL "$pid" 2>/dev/null || true
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "window playback: $program ended with status $status" >&2
    sed 's/^/  /' "$program.out" >&2
    exit 1
  fi
  played=$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.2f", b - a }')
  idle=$(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }')
  printf '%-9s %7d %11s %15s %18s %18s %16s\n' "$program" "$FRAMES" "$played" \
    "$(awk -v f="$FRAMES" -v s="$played" 'BEGIN { printf "%.2f", f / s }')" \
    "$(percent $((s2 - s1)) "$played")" "$(percent $((x2 - x1)) "$played")" \
    "$(percent $((s3 - s2)) "$idle")"
done
echo "(strip frames/s: frames over the time from the first frame to the menu's return)"

harness=$BUILD/bench/window/window_playback
if [[ ! -x $harness ]]; then
  echo "window playback: $harness is not built; its figures are left out"
else
  for colours in 4 16; do
    echo
    timeout -s KILL $((FRAMES / 10 + 60)) "$harness" "$colours" "$FRAMES" 9 "$MENU_SECONDS"
  done
fi
SESSION

WORK=$work COMMON=$here/../scripts/lib/common.sh BUILD=$build FRAMES=$frames MENU_SECONDS=$menu_seconds timeout -s KILL $((frames / 3 + 300)) \
  xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$work/session.sh"
