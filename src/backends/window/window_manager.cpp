// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Xlib is reached through the copy SDL already loaded, as the display-lost
// handler is: the programs do not link it, and where SDL runs on another
// driver there is nothing to ask.
#include "backends/window/window_manager.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace sphera {
namespace {

// Long enough for a busy window manager to answer, short enough that a
// start without an answer is not noticed.
constexpr auto kFrameWait = std::chrono::milliseconds(250);
constexpr int kFramePoll_ms = 2;

class Xlib {
 public:
  explicit Xlib(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
      return;
    }
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (library_ == nullptr) return;
    internAtom_ = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library_, "XInternAtom"));
    getProperty_ =
        reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(library_, "XGetWindowProperty"));
    free_ = reinterpret_cast<decltype(&XFree)>(dlsym(library_, "XFree"));
    sendEvent_ = reinterpret_cast<decltype(&XSendEvent)>(dlsym(library_, "XSendEvent"));
    flush_ = reinterpret_cast<decltype(&XFlush)>(dlsym(library_, "XFlush"));
    rootOf_ =
        reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(library_, "XDefaultRootWindow"));
    if (internAtom_ && getProperty_ && free_ && sendEvent_ && flush_ && rootOf_) {
      display_ = info.info.x11.display;
      window_ = info.info.x11.window;
    }
  }
  Xlib(const Xlib&) = delete;
  Xlib& operator=(const Xlib&) = delete;
  ~Xlib() {
    if (library_ != nullptr) dlclose(library_);
  }

  bool usable() const { return display_ != nullptr; }
  Window root() const { return rootOf_(display_); }
  Atom atom(const char* name) const { return internAtom_(display_, name, False); }

  // A property of 32-bit items (atoms, cardinals), empty when it is not set.
  std::vector<unsigned long> longs(Window of, const char* name) const {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long rest = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (getProperty_(display_, of, atom(name), 0, 1024, False, AnyPropertyType, &type, &format,
                     &count, &rest, &data) != Success) {
      return values;
    }
    if (data != nullptr && format == 32) {
      // Xlib hands 32-bit items over as longs.
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    if (data != nullptr) free_(data);
    return values;
  }

  bool supports(const char* hint) const {
    const std::vector<unsigned long> supported = longs(root(), "_NET_SUPPORTED");
    return std::find(supported.begin(), supported.end(), atom(hint)) != supported.end();
  }

  // A message to the window manager about the window, as the freedesktop
  // hints send them: to the root, for whoever manages it.
  void tellWindowManager(const char* message) const {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = atom(message);
    event.xclient.format = 32;
    sendEvent_(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    flush_(display_);
  }

  Window window() const { return window_; }

 private:
  void* library_ = nullptr;
  Display* display_ = nullptr;
  Window window_ = 0;
  decltype(&XInternAtom) internAtom_ = nullptr;
  decltype(&XGetWindowProperty) getProperty_ = nullptr;
  decltype(&XFree) free_ = nullptr;
  decltype(&XSendEvent) sendEvent_ = nullptr;
  decltype(&XFlush) flush_ = nullptr;
  decltype(&XDefaultRootWindow) rootOf_ = nullptr;
};

std::optional<FrameExtents> frameOf(const Xlib& x) {
  const std::vector<unsigned long> sides = x.longs(x.window(), "_NET_FRAME_EXTENTS");
  if (sides.size() != 4) return std::nullopt;
  const auto side = [&](std::size_t i) { return static_cast<int>(std::min(sides[i], 4096UL)); };
  return FrameExtents{side(0), side(1), side(2), side(3)};
}

}  // namespace

std::optional<FrameExtents> frameBeforeShowing(SDL_Window* window) {
  const Xlib x(window);
  if (!x.usable() || !x.supports("_NET_REQUEST_FRAME_EXTENTS")) return std::nullopt;
  x.tellWindowManager("_NET_REQUEST_FRAME_EXTENTS");
  const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<FrameExtents> frame = frameOf(x)) {
      // SDL learns it too, from the property's change, so that the
      // positions it is given are those of the window inside the frame.
      SDL_PumpEvents();
      return frame;
    }
    SDL_Delay(kFramePoll_ms);
  }
  return std::nullopt;
}

std::optional<ManagedState> managedState(SDL_Window* window) {
  const Xlib x(window);
  if (!x.usable() || !x.supports("_NET_WM_STATE")) return std::nullopt;
  const std::vector<unsigned long> state = x.longs(x.window(), "_NET_WM_STATE");
  const auto has = [&](const char* name) {
    return std::find(state.begin(), state.end(), x.atom(name)) != state.end();
  };
  return ManagedState{has("_NET_WM_STATE_FULLSCREEN"),
                      has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ")};
}

}  // namespace sphera
