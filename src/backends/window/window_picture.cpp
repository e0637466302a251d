// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "backends/window/sizing.h"
#include "backends/window/window_manager.h"
#include "platform/failure.h"

namespace sphera {
namespace {

// What the window opens at where the desktop has room: three times the
// four-colour screen's width, twice the sixteen-colour one's.
constexpr int kPreferredWidth4 = 960;
constexpr int kPreferredWidth16 = 1280;

// `rect` cut to a surface of `width` by `height`; nullopt when nothing of it
// is left. Xlib refuses a rectangle that starts beyond the window, and ends
// the program for it.
std::optional<SDL_Rect> within(const SDL_Rect& rect, int width, int height) {
  const SDL_Rect bounds{0, 0, width, height};
  SDL_Rect cut{};
  if (SDL_IntersectRect(&rect, &bounds, &cut) != SDL_TRUE) return std::nullopt;
  return cut;
}

}  // namespace

// The window stays hidden until the window manager has said what frame it
// puts around it, so that it is first seen at its place: its frame centred
// on the usable desktop (the screen less the panels), whole.
void WindowPicture::openFor(int screenWidth) {
  if (window_ != nullptr) return;
  const int preferred = screenWidth <= 320 ? kPreferredWidth4 : kPreferredWidth16;
  SDL_Rect bounds{0, 0, preferred, preferred * 3 / 4 + 100};
  SDL_GetDisplayUsableBounds(0, &bounds);
  const UsableArea usable{bounds.x, bounds.y, bounds.w, bounds.h};
  WindowSize size =
      openingWindow(screenWidth, preferred, usable.width, usable.height, kFrameAllowance);
  window_ = SDL_CreateWindow(program_invocation_short_name, usable.x, usable.y, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
    fail(Fault::IllegalFunctionCall, Site::SetMode);
  }
  const WindowSize smallest = smallestWindow(screenWidth);
  SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
  SDL_SetWindowMaximumSize(window_, kLargestWindowSide, kLargestWindowSide);
  const FrameExtents frame = frameBeforeShowing(window_).value_or(kFrameAllowance);
  size = openingWindow(screenWidth, preferred, usable.width, usable.height, frame);
  const WindowPlace place = openingPlace(size, usable, frame);
  SDL_SetWindowSize(window_, size.width, size.height);
  SDL_SetWindowPosition(window_, place.x, place.y);
  SDL_ShowWindow(window_);
}

void WindowPicture::close() {
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  frame_ = nullptr;
  window_ = nullptr;
  cursorDrawn_.reset();
}

void WindowPicture::setTitle(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

std::optional<PictureTarget> WindowPicture::target() {
  if (window_ == nullptr) return std::nullopt;
  SDL_Surface* surface = drawableSurface();
  if (surface == nullptr) return std::nullopt;
  const bool renewed = frame_ == nullptr || frame_->w != surface->w || frame_->h != surface->h;
  if (renewed) {
    resizeFrame(surface->w, surface->h);
    cursorDrawn_.reset();
  }
  if (frame_ == nullptr) return std::nullopt;
  const int pitch = frame_->pitch / 4;
  return PictureTarget{static_cast<std::uint32_t*>(frame_->pixels) +
                           static_cast<std::ptrdiff_t>(picture_.y) * pitch + picture_.x,
                       pitch, picture_.width, picture_.height, renewed};
}

// The window can change size at any moment, and SDL then gives it a new
// surface: a frame or a cursor measured on the old one is not shown on it
// (the resize's own event has all of it drawn again), and whatever is shown
// is cut to the surface.
void WindowPicture::send(const PixelRect& area, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || frame_ == nullptr || !fits(surface)) return;
  const SDL_Rect drawn =
      whole ? SDL_Rect{0, 0, frame_->w, frame_->h}
            : SDL_Rect{picture_.x + area.x, picture_.y + area.y, area.width, area.height};
  const std::optional<SDL_Rect> sent = within(drawn, surface->w, surface->h);
  if (!sent) return;
  SDL_Rect target = *sent;
  SDL_BlitSurface(frame_, &*sent, surface, &target);
  SDL_UpdateWindowSurfaceRects(window_, &*sent, 1);
}

void WindowPicture::showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb) {
  if (window_ == nullptr || frame_ == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (!fits(surface)) {
    cursorDrawn_.reset();
    return;
  }
  if (cursorDrawn_) {
    SDL_Rect erased = *cursorDrawn_;
    SDL_BlitSurface(frame_, &*cursorDrawn_, surface, &erased);
    SDL_UpdateWindowSurfaceRects(window_, &*cursorDrawn_, 1);
    cursorDrawn_.reset();
  }
  if (!area) return;
  const std::optional<SDL_Rect> drawn =
      within({picture_.x + area->x, picture_.y + area->y, area->width, area->height}, surface->w,
             surface->h);
  if (!drawn) return;
  SDL_FillRect(surface, &*drawn,
               SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  SDL_UpdateWindowSurfaceRects(window_, &*drawn, 1);
  cursorDrawn_ = drawn;
}

bool WindowPicture::fits(const SDL_Surface* surface) const {
  return surface->w == frame_->w && surface->h == frame_->h;
}

// Goes by what the window is, not by what SDL last asked for: a window
// manager can put the window into full screen, or take it out, without SDL
// knowing. SDL ignores a request for the state it believes in, so it is
// first told the state the window is really in. Leaving full screen brings
// back a window that was maximised before, however it entered.
void WindowPicture::toggleFullScreen() {
  if (window_ == nullptr) return;
  const bool believed = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  const std::optional<ManagedState> state = managedState(window_);
  if (state ? state->fullScreen : coversItsDisplay()) {
    if (!believed) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, 0);
    if (restoreMaximised_) SDL_MaximizeWindow(window_);
  } else {
    noteState();
    if (believed) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
}

// Out of full screen, whether the window is maximised is what leaving full
// screen will come back to.
void WindowPicture::noteState() {
  if (window_ == nullptr) return;
  if (const std::optional<ManagedState> state = managedState(window_)) {
    if (!state->fullScreen) restoreMaximised_ = state->maximised;
  } else if (!coversItsDisplay()) {
    restoreMaximised_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
  }
}

// A full-screen window covers its display exactly; a maximised one leaves
// room for panels and its own title bar.
bool WindowPicture::coversItsDisplay() const {
  const int display = SDL_GetWindowDisplayIndex(window_);
  SDL_Rect bounds{};
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  return x == bounds.x && y == bounds.y && w == bounds.w && h == bounds.h;
}

// The window's surface, when it is safe to draw into: SDL sizes it in a
// 32-bit int, so beyond the largest side its buffer may be smaller than its
// width and height say. A window made that large (the window manager or
// another program may ignore the maximum) is asked back within it and not
// drawn until then.
SDL_Surface* WindowPicture::drawableSurface() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > kLargestWindowSide || h > kLargestWindowSide) {
    SDL_SetWindowSize(window_, std::min(w, kLargestWindowSide), std::min(h, kLargestWindowSide));
    return nullptr;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w != w || surface->h != h ||
      surface->format->BytesPerPixel != 4 || surface->pitch < w * 4) {
    return nullptr;
  }
  return surface;
}

void WindowPicture::resizeFrame(int width, int height) {
  if (frame_ != nullptr) SDL_FreeSurface(frame_);
  frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (frame_ == nullptr) return;
  SDL_FillRect(frame_, nullptr, 0);
  picture_ = {0, 0, width, width * 3 / 4};
  if (picture_.height > height) picture_ = {0, 0, height * 4 / 3, height};
  picture_.x = (width - picture_.width) / 2;
  picture_.y = (height - picture_.height) / 2;
}

}  // namespace sphera
