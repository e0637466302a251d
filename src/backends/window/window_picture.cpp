// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_picture.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "backends/window/sizing.h"
#include "platform/failure.h"

namespace sphera {
namespace {

// What the window opens at where the desktop has room: three times the
// four-colour screen's width, twice the sixteen-colour one's.
constexpr int kPreferredWidth4 = 960;
constexpr int kPreferredWidth16 = 1280;

}  // namespace

void WindowPicture::openFor(int screenWidth) {
  if (window_ != nullptr) return;
  const int preferred = screenWidth <= 320 ? kPreferredWidth4 : kPreferredWidth16;
  SDL_Rect usable{0, 0, preferred, preferred * 3 / 4 + 100};
  SDL_GetDisplayUsableBounds(0, &usable);
  const WindowSize size = openingWindow(screenWidth, preferred, usable.w, usable.h);
  const WindowPlace place = openingPlace(size, usable.x, usable.y, usable.w, usable.h);
  window_ = SDL_CreateWindow(program_invocation_short_name, place.x, place.y, size.width,
                             size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) {
    std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
    fail(Fault::IllegalFunctionCall, Site::SetMode);
  }
  const WindowSize smallest = smallestWindow(screenWidth);
  SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
  SDL_SetWindowMaximumSize(window_, kLargestWindowSide, kLargestWindowSide);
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
  if (renewed) resizeFrame(surface->w, surface->h);
  if (frame_ == nullptr) return std::nullopt;
  const int pitch = frame_->pitch / 4;
  return PictureTarget{static_cast<std::uint32_t*>(frame_->pixels) +
                           static_cast<std::ptrdiff_t>(picture_.y) * pitch + picture_.x,
                       pitch, picture_.width, picture_.height, renewed};
}

void WindowPicture::send(const PixelRect& area, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || frame_ == nullptr) return;
  SDL_Rect sent{picture_.x + area.x, picture_.y + area.y, area.width, area.height};
  if (whole) sent = {0, 0, frame_->w, frame_->h};
  SDL_Rect target = sent;
  SDL_BlitSurface(frame_, &sent, surface, &target);
  SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

void WindowPicture::showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb) {
  if (window_ == nullptr || frame_ == nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (cursorDrawn_) {
    SDL_Rect erased = *cursorDrawn_;
    SDL_BlitSurface(frame_, &erased, surface, &erased);
    SDL_UpdateWindowSurfaceRects(window_, &*cursorDrawn_, 1);
    cursorDrawn_.reset();
  }
  if (!area) return;
  SDL_Rect drawn{picture_.x + area->x, picture_.y + area->y, area->width, area->height};
  SDL_FillRect(surface, &drawn,
               SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
  SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
  cursorDrawn_ = drawn;
}

// Goes by what the window is, not by what SDL last asked for: a window
// manager can put the window into full screen, or take it out, without SDL
// knowing. SDL ignores a request for the state it believes in, so it is
// first told the state the window is really in.
void WindowPicture::toggleFullScreen() {
  if (window_ == nullptr) return;
  const Uint32 flags = SDL_GetWindowFlags(window_);
  const bool believed = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  if (coversItsDisplay()) {
    if (!believed) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_SetWindowFullscreen(window_, 0);
    if (restoreMaximised_) SDL_MaximizeWindow(window_);
  } else {
    restoreMaximised_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    if (believed) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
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
