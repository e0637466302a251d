// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/sizing.h"

#include <algorithm>

namespace sphera {
namespace {

// Shrinks a whole multiple of the screen's width until the 4:3 window and its frame fit the
// desktop, then centres the framed result there.
WindowSize fourByThree(int width) { return {width, width * 3 / 4}; }

}  // namespace

WindowSize smallestWindow(int screenWidth) { return fourByThree(screenWidth); }

WindowSize openingWindow(int screenWidth, int preferredWidth, int usableWidth, int usableHeight,
                         FrameExtents frame) {
  // For a 640 screen, 1500 preferred and 1000 usable height under a 48 title bar, 2 needs 960 +
  // 48, so it drops to 1, which is taken even if too big.
  int times = std::max(1, preferredWidth / screenWidth);
  const auto fits = [&](int k) {
    const WindowSize size = fourByThree(screenWidth * k);
    return size.width + frame.left + frame.right <= usableWidth &&
           size.height + frame.top + frame.bottom <= usableHeight;
  };
  while (times > 1 && !fits(times)) --times;
  return fourByThree(std::min(screenWidth * times, kLargestWindowSide));
}

WindowPlace openingPlace(WindowSize size, UsableArea usable, FrameExtents frame) {
  const int outerWidth = size.width + frame.left + frame.right;
  const int outerHeight = size.height + frame.top + frame.bottom;
  // An oversized window gets offset 0, not a negative one; the frame's left and top then lead to
  // the inside corner.
  return {usable.x + std::max(0, (usable.width - outerWidth) / 2) + frame.left,
          usable.y + std::max(0, (usable.height - outerHeight) / 2) + frame.top};
}

}  // namespace sphera
