// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window's sizes, worked out from the screen mode and the desktop alone
// so they can be checked without a display.
#pragma once

namespace sphera {

struct WindowSize {
  int width = 0;
  int height = 0;
};

// Larger than this the window's buffers would pass what the windowing
// library can address (it sizes them in a 32-bit int), so the window is
// never made or drawn larger; it still covers an 8K display.
inline constexpr int kLargestWindowSide = 8192;

// The window manager's frame around the window: its title bar and borders.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// Room left for a frame where the window manager does not say what it is:
// a title bar.
inline constexpr FrameExtents kFrameAllowance{0, 0, 48, 0};

// The smallest 4:3 window in which every screen pixel keeps at least one
// window pixel across, so that letters stay whole.
WindowSize smallestWindow(int screenWidth);

// The window to open with: 4:3, its width a whole multiple of the screen's
// (so every pixel column is as wide as the next and strokes stay sharp), as
// near `preferredWidth` as the usable desktop allows with `frame` around
// it; never below the smallest window.
WindowSize openingWindow(int screenWidth, int preferredWidth, int usableWidth, int usableHeight,
                         FrameExtents frame);

// The usable desktop: the screen less the panels.
struct UsableArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where a window of `size` opens (its top left, inside the frame): the
// frame centred on the usable desktop, and never off its top left.
struct WindowPlace {
  int x = 0;
  int y = 0;
};
WindowPlace openingPlace(WindowSize size, UsableArea usable, FrameExtents frame);

}  // namespace sphera
