# SPDX-FileCopyrightText: 2026 Sphera developers
# SPDX-License-Identifier: GPL-2.0-or-later
# What the window-manager test asks of the display about a program's
# window, through Xlib (ctypes), as a user or a window manager sees it:
#   wm_window.py id PID            the client window's id (from _NET_CLIENT_LIST)
#   wm_window.py place PID         "x y width height left right top bottom": the
#                                  client area on the root and the frame around it
#   wm_window.py state PID         the _NET_WM_STATE names, one line, sorted
#   wm_window.py screen            "width height" of the root window
#   wm_window.py answers           whether a window manager answers requests yet (one
#                                  sets its hints on the root before it does)
#   wm_window.py alike A B WIDTH   whether two pictures (raw RGB, WIDTH pixels across)
#                                  differ at most where a text cursor is: a patch
#                                  no more than 32 pixels across and 8 high
#   wm_window.py keys PID KEY...   presses KEY (alt+Return, shift+F12, ...) in it (XTest)
#   wm_window.py resize PID W H... asks for each size in turn (XResizeWindow: exact
#                                  without a window manager, a request with one)
# Status 1 when the program has no window.
import ctypes as c
import sys
import time

x = c.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = c.c_void_p
x.XOpenDisplay.argtypes = [c.c_char_p]
x.XDefaultRootWindow.restype = c.c_ulong
x.XDefaultRootWindow.argtypes = [c.c_void_p]
x.XInternAtom.restype = c.c_ulong
x.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
x.XGetAtomName.restype = c.c_void_p
x.XGetAtomName.argtypes = [c.c_void_p, c.c_ulong]
x.XFree.argtypes = [c.c_void_p]
x.XGetWindowProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_long, c.c_long, c.c_int,
                                 c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_int),
                                 c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
                                 c.POINTER(c.POINTER(c.c_ubyte))]
x.XTranslateCoordinates.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_int, c.c_int,
                                    c.POINTER(c.c_int), c.POINTER(c.c_int),
                                    c.POINTER(c.c_ulong)]
x.XGetGeometry.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_int),
                           c.POINTER(c.c_int), c.POINTER(c.c_uint), c.POINTER(c.c_uint),
                           c.POINTER(c.c_uint), c.POINTER(c.c_uint)]
x.XFlush.argtypes = [c.c_void_p]
x.XSync.argtypes = [c.c_void_p, c.c_int]

display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)
root = x.XDefaultRootWindow(display)


def longs(window, name):
    kind, form, count, rest = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong()
    data = c.POINTER(c.c_ubyte)()
    atom = x.XInternAtom(display, name, 0)
    if x.XGetWindowProperty(display, window, atom, 0, 1024, 0, 0, c.byref(kind), c.byref(form),
                            c.byref(count), c.byref(rest), c.byref(data)) != 0 or not data:
        return []
    values = [c.cast(data, c.POINTER(c.c_ulong))[i] for i in range(count.value)]
    x.XFree(data)
    return values


def size(window):
    parent, px, py = c.c_ulong(), c.c_int(), c.c_int()
    w, h, border, depth = c.c_uint(), c.c_uint(), c.c_uint(), c.c_uint()
    x.XGetGeometry(display, window, c.byref(parent), c.byref(px), c.byref(py), c.byref(w),
                   c.byref(h), c.byref(border), c.byref(depth))
    return w.value, h.value


x.XQueryTree.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_ulong),
                         c.POINTER(c.POINTER(c.c_ulong)), c.POINTER(c.c_uint)]


def children(window):
    top, parent, kids, n = c.c_ulong(), c.c_ulong(), c.POINTER(c.c_ulong)(), c.c_uint()
    if not x.XQueryTree(display, window, c.byref(top), c.byref(parent), c.byref(kids), c.byref(n)):
        return []
    return [kids[i] for i in range(n.value)]


# The window manager's list of the windows it manages; without one, the
# top-level windows themselves.
def client(pid):
    for window in longs(root, b"_NET_CLIENT_LIST") or children(root):
        if longs(window, b"_NET_WM_PID")[:1] == [pid]:
            return window
    return None


def alike(first, second, width):
    a, b = open(first, "rb").read(), open(second, "rb").read()
    stride = 3 * width
    if len(a) != len(b) or not a or len(a) % stride:
        return False
    rows = [r for r in range(len(a) // stride)
            if a[r * stride:(r + 1) * stride] != b[r * stride:(r + 1) * stride]]
    columns = [i // 3 % width for r in rows for i in range(r * stride, (r + 1) * stride, 3)
               if a[i:i + 3] != b[i:i + 3]]
    return not rows or (rows[-1] - rows[0] < 8 and max(columns) - min(columns) < 32)


action = sys.argv[1]
if action == "screen":
    print(*size(root))
    sys.exit(0)
if action == "answers":
    x.XCreateSimpleWindow.restype = c.c_ulong
    x.XCreateSimpleWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_int, c.c_uint,
                                      c.c_uint, c.c_uint, c.c_ulong, c.c_ulong]
    x.XSendEvent.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_long, c.c_void_p]

    class ClientMessage(c.Structure):
        _fields_ = [("type", c.c_int), ("serial", c.c_ulong), ("send_event", c.c_int),
                    ("display", c.c_void_p), ("window", c.c_ulong), ("message_type", c.c_ulong),
                    ("format", c.c_int), ("data", c.c_long * 5)]

    class Event(c.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", c.c_long * 24)]

    probe = x.XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = probe
    event.xclient.message_type = x.XInternAtom(display, b"_NET_REQUEST_FRAME_EXTENTS", 0)
    event.xclient.format = 32
    x.XSendEvent(display, root, 0, (1 << 19) | (1 << 20), c.byref(event))  # Substructure*
    x.XSync(display, 0)
    for _ in range(50):
        if longs(probe, b"_NET_FRAME_EXTENTS"):
            sys.exit(0)
        time.sleep(0.01)
    sys.exit(1)
if action == "alike":
    sys.exit(0 if alike(sys.argv[2], sys.argv[3], int(sys.argv[4])) else 1)
window = client(int(sys.argv[2]))
if window is None:
    sys.exit(1)
if action == "id":
    print(hex(window))
elif action == "place":
    rx, ry, child = c.c_int(), c.c_int(), c.c_ulong()
    x.XTranslateCoordinates(display, window, root, 0, 0, c.byref(rx), c.byref(ry), c.byref(child))
    frame = (longs(window, b"_NET_FRAME_EXTENTS") + [0, 0, 0, 0])[:4]
    print(rx.value, ry.value, *size(window), *frame)
elif action == "state":
    names = []
    for atom in longs(window, b"_NET_WM_STATE"):
        name = x.XGetAtomName(display, atom)
        names.append(c.cast(name, c.c_char_p).value.decode())
        x.XFree(name)
    print(" ".join(sorted(names)))
elif action == "resize":
    x.XResizeWindow.argtypes = [c.c_void_p, c.c_ulong, c.c_uint, c.c_uint]
    sizes = [int(v) for v in sys.argv[3:]]
    for width, height in zip(sizes[::2], sizes[1::2]):
        x.XResizeWindow(display, window, width, height)
        x.XSync(display, 0)
elif action == "keys":
    xtst = c.cdll.LoadLibrary("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [c.c_void_p, c.c_uint, c.c_int, c.c_ulong]
    x.XKeysymToKeycode.argtypes = [c.c_void_p, c.c_ulong]
    x.XKeysymToKeycode.restype = c.c_ubyte
    x.XStringToKeysym.argtypes = [c.c_char_p]
    x.XStringToKeysym.restype = c.c_ulong
    x.XSetInputFocus.argtypes = [c.c_void_p, c.c_ulong, c.c_int, c.c_ulong]
    modifiers = {"alt": "Alt_L", "shift": "Shift_L", "ctrl": "Control_L"}
    x.XSetInputFocus(display, window, 1, 0)  # RevertToPointerRoot, CurrentTime
    x.XSync(display, 0)
    for key in sys.argv[3:]:
        *held, last = key.split("+")
        codes = [x.XKeysymToKeycode(display, x.XStringToKeysym(modifiers[m].encode()))
                 for m in held]
        codes.append(x.XKeysymToKeycode(display, x.XStringToKeysym(last.encode())))
        for code in codes:
            xtst.XTestFakeKeyEvent(display, code, 1, 0)
        for code in reversed(codes):
            xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x.XSync(display, 0)
