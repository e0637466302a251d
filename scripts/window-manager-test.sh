#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# The window under a real window manager (openbox on virtual displays of
# their own), as a user's desktop treats it: both programs
# - survive being resized without pause, to 1x1 and back, shrinking and
#   growing, at the menu, at the tilt prompt, while drawing and during the
#   playback, and show the same picture afterwards at their first size;
# - go into full screen and out again with Alt+Enter, and come back
#   maximised from a full screen the window manager put a maximised window
#   into;
# - open whole, frame and all, centred on 1024x768 and 800x600 screens.
# A window without a window manager is made 1x1 at the tilt prompt. A
# recording running when the display goes away, or when SIGHUP or SIGQUIT
# arrives, is written. Every step has a time limit.
# Usage: scripts/window-manager-test.sh <build dir>
# Exits 77, skipped, when the build has no window backend to try.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
program=$(realpath "$1/sphera4")
program16=$(realpath "$1/sphera16")
here=$(realpath "$(dirname "$0")")
if [[ ! -x $program || ! -x $program16 ]]; then
  echo "window manager test: the programs are missing from $1; build first" >&2
  exit 1
fi
# The window is a module beside the programs; without it there is none.
if [[ ! -e $1/sphera-window.so ]]; then
  echo "window manager test: skipped, $program was built without the window backend"
  exit 77
fi
source "$here/lib/common.sh"  # within, need
need Xvfb "virtual displays"
need openbox "the window manager the window is tried under"
need wmctrl "resizing and full screen as a window manager's user asks for them"
need import "pictures of the window"
need python3 "asking the display about the window"

work=$(mktemp -d)
servers=()
stormer=
cleanup() {
  local pid
  for pid in $stormer "${servers[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
cp "$here/../samples/CAFFEINE.DAT" .

# A sanitizer build reports what system libraries keep till exit (D-Bus,
# which SDL starts for input methods); those are not ours to fix.
printf 'leak:libdbus-1.so\n' >leaks.supp
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export SPHERA_DISPLAY=window
unset SDL_VIDEODRIVER

# From here on a step that fails is reported by its check, and the rest
# still run.
set +e
failed=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; failed=1; fi
}
probe() { timeout 10 python3 "$here/lib/wm_window.py" "$@"; }

# display WIDTHxHEIGHT [bare]: a virtual display of that size, with openbox
# managing it unless bare; sets DISPLAY.
display() {
  local size=$1 bare=${2:-}
  rm -f display.number
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>display.number >/dev/null 2>&1 &
  servers+=($!)
  server=$!
  within 10 test -s display.number || return 1
  DISPLAY=":$(cat display.number)"
  export DISPLAY
  [[ -n $bare ]] && return 0
  openbox --sm-disable >/dev/null 2>&1 &
  servers+=($!)
  within 10 probe answers
}
end_display() {
  kill -TERM "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
}

# start PROGRAM [KEY SCRIPT]: runs it in a window; sets pid and out.
start() {
  out=$work/out-$((++runs)).txt
  if [[ -n ${2:-} ]]; then
    SPHERA_KEYS=$2 "$1" </dev/null >"$out" 2>&1 &
  else
    "$1" </dev/null >"$out" 2>&1 &
  fi
  pid=$!
  within 15 probe place "$pid" >/dev/null
}
runs=0
ended_with() {  # STATUS: the program ended, or ends within 10 s, with it
  within 10 bash -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid" 2>/dev/null
  local status=0
  wait "$pid" || status=$?
  [[ $status -eq $1 ]] || { echo "    it ended with $status; its output:"; sed 's/^/    /' "$out"; return 1; }
}
no_x_error() { ! grep -q 'X Error' "$out"; }
alive() { kill -0 "$pid" 2>/dev/null; }
size_of() { probe place "$pid" | awk '{print $3 "x" $4}'; }
state_is() { [[ $(probe state "$pid") == "$1" ]]; }
picture() { timeout 10 import -window "$(probe id "$pid")" -depth 8 "rgb:$1" 2>/dev/null; }
keys() { probe keys "$pid" "$@" >/dev/null; }
typed() {  # KEY...: pressed one by one, with a pause after each
  local key
  for key in "$@"; do
    keys "$key"
    sleep 0.4
  done
}

# Resizes the window as fast as the window manager is asked, through a
# cycle of sizes that shrink to 1x1 and grow past the screen, until the
# file `stop-storm` appears (or, whatever happens, for 30 s at most).
storm() {
  local id=$1 size deadline=$((SECONDS + 30))
  while [[ ! -e stop-storm ]] && ((SECONDS < deadline)); do
    for size in 1,1 400,300 1900,1040 640,480 2,2 1200,1000 321,241 960,720; do
      timeout 5 wmctrl -i -r "$id" -e "0,-1,-1,$size" || true
    done
  done
}

opening_size() { case $1 in "$program") echo 960x720 ;; *) echo 1280x960 ;; esac; }

echo "window manager test: resizing, full screen and maximising under openbox"
display 1920x1080
for binary in "$program" "$program16"; do
  name=$(basename "$binary")
  echo "window manager test: $name"
  check "the window opens" start "$binary"
  opening=$(opening_size "$binary")
  read -r x y _ <<<"$(probe place "$pid")"
  sleep 0.5
  picture before.rgb
  id=$(probe id "$pid")
  rm -f stop-storm
  storm "$id" &
  stormer=$!
  # The menu, the tilt prompt, the drawing and the playback, twice, the
  # window being resized all the while.
  sleep 0.5
  typed 1 Return 3 0 Return
  sleep 0.6
  typed x 1 Return 9 0 Return
  sleep 0.6
  typed x
  touch stop-storm
  within 30 bash -c "! kill -0 $stormer 2>/dev/null" || kill -KILL "$stormer"
  wait "$stormer" || true
  stormer=
  check "it is still running after being resized at every moment" alive
  if ! alive; then
    sed 's/^/    /' "$out"
    continue
  fi
  timeout 5 wmctrl -i -r "$id" -e "0,$x,$y,${opening/x/,}" || true
  check "it is back at $opening" within 5 bash -c "[[ \$(python3 '$here/lib/wm_window.py' place $pid | awk '{print \$3 \"x\" \$4}') == $opening ]]"
  sleep 0.5
  picture after.rgb
  check "the menu looks as it did before the resizing" \
    probe alike before.rgb after.rgb "${opening%x*}"

  keys alt+Return
  check "Alt+Enter: full screen" within 5 state_is _NET_WM_STATE_FULLSCREEN
  check "it covers the screen" within 5 bash -c "[[ \$(python3 '$here/lib/wm_window.py' place $pid | awk '{print \$3 \"x\" \$4}') == 1920x1080 ]]"
  keys alt+Return
  check "Alt+Enter again: out of full screen" within 5 state_is ""
  check "at $opening again" within 5 bash -c "[[ \$(python3 '$here/lib/wm_window.py' place $pid | awk '{print \$3 \"x\" \$4}') == $opening ]]"
  check "still running" alive

  maximised="_NET_WM_STATE_MAXIMIZED_HORZ _NET_WM_STATE_MAXIMIZED_VERT"
  timeout 5 wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz || true
  within 5 state_is "$maximised" || true
  timeout 5 wmctrl -i -r "$id" -b add,fullscreen || true
  within 5 bash -c "python3 '$here/lib/wm_window.py' state $pid | grep -q FULLSCREEN" || true
  keys alt+Return
  check "maximised, full screen by the window manager, then Alt+Enter: maximised again" \
    within 5 state_is "$maximised"
  kill -TERM "$pid"
  check "SIGTERM ends it with status 0" ended_with 0
  check "no X error on the way" no_x_error
done
end_display

echo "window manager test: 1x1 without a window manager, at the tilt prompt"
display 1024x768 bare
printf '1\n' >tilt.txt
check "the window opens" start "$program" tilt.txt
sleep 0.5
for _ in 1 2 3 4 5; do
  probe resize "$pid" 1 1 2 2 1 240 320 1 1024 768 1 1 960 720 >/dev/null || true
  sleep 0.1
done
check "it is still running" alive
check "its window is 960x720 again" test "$(size_of)" = 960x720
kill -TERM "$pid"
check "SIGTERM ends it with status 0" ended_with 0
check "no X error on the way" no_x_error
end_display

# The frame (title bar and borders) is on the screen, centred to the pixel
# that halving allows, around the largest whole multiple that fits.
frame_centred() {  # screen width, height
  local x y w h left right top bottom
  read -r x y w h left right top bottom <<<"$(probe place "$pid")"
  local outer_x=$((x - left)) outer_y=$((y - top))
  local room_x=$(($1 - w - left - right)) room_y=$(($2 - h - top - bottom))
  echo "    window ${w}x$h at $x,$y, frame $left $right $top $bottom"
  ((room_x >= 0 && room_y >= 0 && outer_x == room_x / 2 && outer_y == room_y / 2))
}
for case in "1024x768 $program 960x720" "1024x768 $program16 640x480" \
  "800x600 $program 640x480" "800x600 $program16 640x480"; do
  read -r screen binary expected <<<"$case"
  echo "window manager test: $(basename "$binary") opens on a $screen screen"
  display "$screen"
  check "the window opens" start "$binary"
  check "at $expected" test "$(size_of)" = "$expected"
  check "its frame whole on the screen and centred" frame_centred "${screen%x*}" "${screen#*x}"
  kill -TERM "$pid"
  check "SIGTERM ends it with status 0" ended_with 0
  end_display
done

is_gif() {  # a whole GIF: its signature, and its trailer at the end
  [[ $(head -c 6 "$1" 2>/dev/null) == GIF89a && $(tail -c 1 "$1" | od -An -tx1) == " 3b" ]]
}
no_temporaries() { [[ -z $(find . -name '.sphera-*' -o -name '.turn*') ]]; }
printf '1\n30\n' >angle.txt

echo "window manager test: the display goes away during a recording"
display 800x600
check "the window opens" start "$program" angle.txt
sleep 1
keys shift+F12
check "Shift+F12 starts sphera-0001.gif" within 5 test -e sphera-0001.gif
sleep 0.5
end_display
check "it ends with status 3" ended_with 3
check "it says why" grep -qx 'sphera4: the display has gone away; ending.' "$out"
check "the recording is written whole" is_gif sphera-0001.gif
check "no temporary is left" no_temporaries
rm -f sphera-0001.gif

display 800x600
for case in "HUP $program16" "QUIT $program"; do
  read -r signal binary <<<"$case"
  echo "window manager test: SIG$signal during a recording in $(basename "$binary")"
  printf '1\n30\n{record turn.gif}' >record.txt
  check "the window opens" start "$binary" record.txt
  sleep 1
  kill "-$signal" "$pid"
  check "SIG$signal ends it with status 0" ended_with 0
  check "the recording is written whole" is_gif turn.gif
  check "no temporary is left" no_temporaries
  rm -f turn.gif
done
end_display

[[ $failed -eq 0 ]] && echo "window manager test: passed"
exit "$failed"
