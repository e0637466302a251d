#!/usr/bin/env bash
# Smoke test of the window backend on a virtual display: sphera4 opens its
# window (also when not asked for one: a display is there), shows something in it, takes keys from a key script, and ends
# cleanly (exit status 0) both when it is sent SIGTERM and when its window
# is closed. Every step has a time
# limit, so the test cannot hang. Usage: scripts/window-smoke.sh <build dir>
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 <build dir>" >&2
  exit 2
fi
program=$(realpath "$1/sphera4")
if [[ ! -x $program ]]; then
  echo "window smoke: $program is missing; build first" >&2
  exit 1
fi
if ! ldd "$program" | grep -q libSDL2; then
  echo "window smoke: skipped, $program was built without the window backend"
  exit 0
fi
for tool in xvfb-run import python3; do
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
# to close as a window manager's close button does (WM_DELETE_WINDOW).
cat >"$work/x11_window.py" <<'PY'
import ctypes as c
import sys

action, pid = sys.argv[1], int(sys.argv[2])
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

# The last session types a key script into the window: a molecule and an
# angle, then, once the playback runs, a snapshot.
printf '1\n30\n{wait 60}{shot played.png}' >keys.txt
for ending in SIGTERM close keys; do
  echo "window smoke: sphera4 in a window, ended by $ending"
  if [[ $ending == keys ]]; then
    SPHERA_DISPLAY=window SPHERA_KEYS=keys.txt "$PROGRAM" </dev/null >"out-$ending.txt" 2>&1 &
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
exit "$failed"
SESSIONS

WORK=$work PROGRAM=$program COMMON=$(realpath "$(dirname "$0")/lib/common.sh") timeout -s KILL 150 \
  xvfb-run -a -s "-screen 0 1024x768x24 -br -nolisten tcp" bash "$work/sessions.sh"
echo "window smoke: passed"
