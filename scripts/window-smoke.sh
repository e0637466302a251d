#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# Smoke test of the window backend on a virtual display: sphera4 opens its
# window (also when not asked for one: a display is there), shows something
# in it, takes keys from a key script, records with
# Shift+F12 (the title saying so), and ends cleanly (exit status 0) both
# when it is sent SIGTERM and when its window is closed. Both programs open
# at their sharp default size; a huge resize and a stop signal at once after
# start end nothing badly, a stop ends a slow wait at once, and a display
# that goes away ends the program with a line of its own. The window unit
# tests run here too, and then scripts/window-manager-test.sh tries the
# window under a real window manager. Every step has a time
# limit, so the test cannot hang. Usage: scripts/window-smoke.sh <build dir>
# Exits 77, skipped, when the build has no window backend to try.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
program=$(realpath "$1/sphera4")
program16=$(realpath "$1/sphera16")
window_tests=$(realpath "$1/tests/window_tests" 2>/dev/null || true)
if [[ ! -x $program ]]; then
  echo "window smoke: $program is missing; build first" >&2
  exit 1
fi
# The window is the module the programs open beside them.
if [[ ! -e $1/sphera-window.so ]]; then
  echo "window smoke: skipped, $program was built without the window backend"
  exit 77
fi
for tool in xvfb-run Xvfb import python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "window smoke: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One small molecule, so the program has something to list.
printf '1 0 0 0 1\r\n2 1 0 0 1\r\n' >"$work/TWO.DAT"

# A sanitizer build reports what system libraries keep till exit (D-Bus,
# which SDL starts for input methods); those are not ours to fix.
printf 'leak:libdbus-1.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Finds the top-level windows of a process on the display, and can ask them
# to close as a window manager's close button does (WM_DELETE_WINDOW), press
# Shift+F12 in them as a user would (XTest), or check that their title holds
# a word.
cat >"$work/x11_window.py" <<'PY'
import ctypes as c
import sys

action, pid = sys.argv[1], int(sys.argv[2])
word = sys.argv[3].encode() if len(sys.argv) > 3 else b""
x = c.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = c.c_void_p
x.XOpenDisplay.argtypes = [c.c_char_p]
x.XDefaultRootWindow.restype = c.c_ulong
x.XDefaultRootWindow.argtypes = [c.c_void_p]
x.XInternAtom.restype = c.c_ulong
x.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
x.XQueryTree.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
                         c.POINTER(c.POINTER(c.c_ulong)), c.POINTER(c.c_uint)]
x.XGetWindowProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_long, c.c_long, c.c_int,
                                 c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_int),
                                 c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
                                 c.POINTER(c.POINTER(c.c_ubyte))]
x.XSendEvent.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_long, c.c_void_p]
x.XFlush.argtypes = [c.c_void_p]

display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
pid_atom = x.XInternAtom(display, b"_NET_WM_PID", 0)

def owner(window):
    kind, form, count, rest = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong()
    data = c.POINTER(c.c_ubyte)()
    if x.XGetWindowProperty(display, window, pid_atom, 0, 1, 0, 0, c.byref(kind), c.byref(form),
                            c.byref(count), c.byref(rest), c.byref(data)) != 0 or not data:
        return None
    return c.cast(data, c.POINTER(c.c_ulong))[0] if count.value else None

def children(window):
    root, parent, kids, n = c.c_ulong(), c.c_ulong(), c.POINTER(c.c_ulong)(), c.c_uint()
    if not x.XQueryTree(display, window, c.byref(root), c.byref(parent), c.byref(kids), c.byref(n)):
        return []
    return [kids[i] for i in range(n.value)]

found = [w for w in children(x.XDefaultRootWindow(display)) if owner(w) == pid]
if action == "size" and found:
    class Attributes(c.Structure):
        _fields_ = [("x", c.c_int), ("y", c.c_int), ("width", c.c_int), ("height", c.c_int),
                    ("rest", c.c_long * 32)]
    x.XGetWindowAttributes.argtypes = [c.c_void_p, c.c_ulong, c.c_void_p]
    attributes = Attributes()
    x.XGetWindowAttributes(display, found[0], c.byref(attributes))
    print(f"{attributes.width}x{attributes.height}")
if action == "huge":
    x.XResizeWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_uint, c.c_uint]
    for window in found:
        x.XResizeWindow(display, window, 32768, 32768)
    x.XFlush(display)
    x.XSync.argtypes = [c.c_void_p, c.c_int]
    x.XSync(display, 0)
if action == "close":
    class ClientMessage(c.Structure):
        _fields_ = [("type", c.c_int), ("serial", c.c_ulong), ("send_event", c.c_int),
                    ("display", c.c_void_p), ("window", c.c_ulong), ("message_type", c.c_ulong),
                    ("format", c.c_int), ("data", c.c_long * 5)]
    class Event(c.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", c.c_long * 24)]
    for window in found:
        event = Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x.XSendEvent(display, window, 0, 0, c.byref(event))
    x.XFlush(display)
elif action == "shift-f12":
    xtst = c.cdll.LoadLibrary("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [c.c_void_p, c.c_uint, c.c_int, c.c_ulong]
    x.XKeysymToKeycode.argtypes = [c.c_void_p, c.c_ulong]
    x.XKeysymToKeycode.restype = c.c_ubyte
    x.XSetInputFocus.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_ulong]
    shift, f12 = x.XKeysymToKeycode(display, 0xFFE1), x.XKeysymToKeycode(display, 0xFFC9)
    for window in found:
        x.XSetInputFocus(display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
    for code, down in ((shift, 1), (f12, 1), (f12, 0), (shift, 0)):
        xtst.XTestFakeKeyEvent(display, code, down, 0)
    x.XFlush(display)
elif action == "title":
    x.XFetchName.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_char_p)]
    names = []
    for window in found:
        name = c.c_char_p()
        if x.XFetchName(display, window, c.byref(name)) and name.value:
            names.append(name.value)
    found = [n for n in names if word in n]
sys.exit(0 if found else 1)
PY

# Runs on the virtual display: one session per way of ending.
cat >"$work/sessions.sh" <<'SESSIONS'
set -uo pipefail
cd "$WORK"
failed=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "  ok: $what"; else echo "  FAILED: $what"; failed=1; fi
}
source "$COMMON"  # within
window_open() { python3 x11_window.py find "$pid"; }
# A screenshot of the whole display, which is black but for our window.
shows_something() {
  timeout 10 import -window root -depth 8 rgb:shot.rgb 2>/dev/null || return 1
  [[ -n $(tr -d '\000' <shot.rgb | head -c 1) ]]
}
ended_with_zero() {
  within 10 bash -c "! kill -0 $pid 2>/dev/null" || { kill -KILL "$pid"; return 1; }
  wait "$pid"
}

is_gif() { [[ $(head -c 6 "$1" 2>/dev/null) == GIF89a ]]; }
title_has() { python3 x11_window.py title "$pid" "$1"; }

# The keys session types a key script into the window: a molecule and an
# angle, then, once the playback runs, a snapshot and a short recording.
printf '1\n30\n{wait 60}{shot played.png}{record played.gif}{wait 10}{stop}' >keys.txt
for ending in SIGTERM close keys record; do
  echo "window smoke: sphera4 in a window, ended by $ending"
  if [[ $ending == keys ]]; then
    SPHERA_DISPLAY=window SPHERA_KEYS=keys.txt "$PROGRAM" </dev/null >"out-$ending.txt" 2>&1 &
  elif [[ $ending == record ]]; then
    printf '1\n30\n' >angle.txt
    SPHERA_DISPLAY=window SPHERA_KEYS=angle.txt "$PROGRAM" </dev/null >"out-$ending.txt" 2>&1 &
  elif [[ $ending == close ]]; then
    # Nothing asked for: the display found is used.
    env -u SPHERA_DISPLAY -u SDL_VIDEODRIVER "$PROGRAM" </dev/null >"out-$ending.txt" 2>&1 &
  else
    SPHERA_DISPLAY=window "$PROGRAM" </dev/null >"out-$ending.txt" 2>&1 &
  fi
  pid=$!
  check "the window opens" within 15 window_open
  check "the window shows something (the display is not all black)" within 10 shows_something
  case $ending in
    SIGTERM) kill -TERM "$pid" ;;
    close) python3 x11_window.py close "$pid" || true ;;
    keys)
      check "the scripted keys reach the program and the playback's snapshot is taken" \
        within 30 test -s played.png
      check "the script's recording is written" within 30 is_gif played.gif
      kill -TERM "$pid"
      ;;
    record)
      python3 x11_window.py shift-f12 "$pid" || true
      check "Shift+F12 starts recording and the title says so" within 10 title_has recording
      sleep 0.5
      python3 x11_window.py shift-f12 "$pid" || true
      check "Shift+F12 again writes sphera-0001.gif" within 10 is_gif sphera-0001.gif
      check "the title no longer says recording" within 10 bash -c "! python3 x11_window.py title $pid recording"
      kill -TERM "$pid"
      ;;
  esac
  check "the program ends with status 0" ended_with_zero
  if [[ $failed -ne 0 ]]; then
    echo "  its output:"
    sed 's/^/    /' "out-$ending.txt"
    break
  fi
done

# The sharp default size: a whole multiple of the screen's width that fits
# this 1920x1080 display.
for case in "$PROGRAM 960x720" "$PROGRAM16 1280x960"; do
  read -r binary expected <<<"$case"
  echo "window smoke: $(basename "$binary") opens at $expected"
  SPHERA_DISPLAY=window "$binary" </dev/null >out-size.txt 2>&1 &
  pid=$!
  check "the window opens" within 15 window_open
  size=$(python3 x11_window.py size "$pid" || true)
  check "the window is $expected (it is $size)" test "$size" = "$expected"
  kill -TERM "$pid"
  check "the program ends with status 0" ended_with_zero
done

echo "window smoke: a window made 32768x32768 by another program"
SPHERA_DISPLAY=window "$PROGRAM" </dev/null >out-huge.txt 2>&1 &
pid=$!
check "the window opens" within 15 window_open
python3 x11_window.py huge "$pid" || true
sleep 2
check "the program is still running" kill -0 "$pid"
kill -TERM "$pid"
check "the program ends with status 0" ended_with_zero

# The stop handlers are in place before the window library starts (which
# takes tens of milliseconds), so a stop sent the moment they are, often
# before the window exists, ends the program as politely as a later one.
catches_term() { (($(awk '/^SigCgt/ {print "0x" $2}' "/proc/$pid/status") >> 14 & 1)); }
echo "window smoke: SIGTERM at once after start"
SPHERA_DISPLAY=window "$PROGRAM" </dev/null >out-early.txt 2>&1 &
pid=$!
check "SIGTERM is caught from the start" within 10 catches_term
kill -TERM "$pid"
check "the program ends with status 0" ended_with_zero

echo "window smoke: SIGTERM during the strip at one frame a second"
printf '1\n30\n{wait 3}' >slow.txt
ASAN_OPTIONS=detect_leaks=0 SPHERA_FPS=1 SPHERA_DISPLAY=window SPHERA_KEYS=slow.txt "$PROGRAM" </dev/null >out-slow.txt 2>&1 &
pid=$!
check "the window opens" within 15 window_open
sleep 3
started=$(date +%s%N)
kill -TERM "$pid"
check "the program ends with status 0" ended_with_zero
took=$((($(date +%s%N) - started) / 1000000))
check "it ended within 500 ms of the signal, not at the frame's end (took $took ms)" \
  test "$took" -lt 500

echo "window smoke: the display goes away"
Xvfb :77 -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
within 10 test -e /tmp/.X11-unix/X77 || true
DISPLAY=:77 SPHERA_DISPLAY=window "$PROGRAM" </dev/null >out-gone.txt 2>&1 &
pid=$!
sleep 2
kill -TERM "$server"
within 10 bash -c "! kill -0 $pid 2>/dev/null" || kill -KILL "$pid"
wait "$pid"
status=$?
check "the program ends with status 3 (it ended with $status)" test "$status" -eq 3
check "it says why, in one line" test "$(cat out-gone.txt)" = "sphera4: the display has gone away; ending."

if [[ -n $WINDOW_TESTS ]]; then
  echo "window smoke: the window unit tests"
  check "they pass" "$WINDOW_TESTS" --gtest_brief=1
fi
exit "$failed"
SESSIONS

WORK=$work PROGRAM=$program PROGRAM16=$program16 WINDOW_TESTS=$window_tests \
  COMMON=$(realpath "$(dirname "$0")/lib/common.sh") timeout -s KILL 240 \
  xvfb-run -a -s "-screen 0 1920x1080x24 -br -nolisten tcp" bash "$work/sessions.sh"
# The same window as a desktop treats it, under a real window manager.
"$(dirname "$0")/window-manager-test.sh" "$1"
echo "window smoke: passed"
