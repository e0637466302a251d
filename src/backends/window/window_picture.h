// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window itself (SDL2): the picture is drawn by the processor into a
// frame the size of the window, black around the largest 4:3 picture that
// fits, and only the part that changed is copied to the window's surface and
// sent. The cursor is drawn into the surface over the frame.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "backends/presenter/presenter.h"
#include "capture/scaler.h"

namespace sphera {

class WindowPicture {
 public:
  WindowPicture() = default;
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;
  ~WindowPicture() { close(); }

  bool open() const { return window_ != nullptr; }
  // Opens the window for a screen `screenWidth` pixels wide, if it is not
  // open yet; a window that cannot be made fails the mode change.
  void openFor(int screenWidth);
  void close();
  void setTitle(const std::string& title);

  std::optional<PictureTarget> target();
  void send(const PixelRect& area, bool whole);
  void showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb);

  // Full screen, or back to the window it was.
  void toggleFullScreen();
  // The window manager may have changed the window's state: called at
  // every change of its size or state.
  void noteState();

 private:
  SDL_Surface* drawableSurface();
  bool coversItsDisplay() const;
  // Whether `surface` is the one the frame was drawn for.
  bool fits(const SDL_Surface* surface) const;
  void resizeFrame(int width, int height);

  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;         // the whole window's picture, kept between presents
  PixelRect picture_;                    // where the screen lies in it
  std::optional<SDL_Rect> cursorDrawn_;  // where the window shows the cursor now
  bool restoreMaximised_ = false;
};

}  // namespace sphera
