// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/sizing.h"

#include <algorithm>

namespace sphera {
namespace {

// A window manager's title bar and frame, which the usable area does not
// count off.
constexpr int kDecorationAllowance = 48;

WindowSize fourByThree(int width) { return {width, width * 3 / 4}; }

}  // namespace

WindowSize smallestWindow(int screenWidth) { return fourByThree(screenWidth); }

WindowSize openingWindow(int screenWidth, int preferredWidth, int usableWidth, int usableHeight) {
  int times = std::max(1, preferredWidth / screenWidth);
  const auto fits = [&](int k) {
    const WindowSize size = fourByThree(screenWidth * k);
    return size.width <= usableWidth && size.height + kDecorationAllowance <= usableHeight;
  };
  while (times > 1 && !fits(times)) --times;
  return fourByThree(std::min(screenWidth * times, kLargestWindowSide));
}

WindowPlace openingPlace(WindowSize size, int usableX, int usableY, int usableWidth,
                         int usableHeight) {
  const int x = usableX + std::max(0, (usableWidth - size.width) / 2);
  const int y = usableY + std::max(kDecorationAllowance / 2,
                                   (usableHeight - size.height + kDecorationAllowance) / 2);
  return {x, y};
}

}  // namespace sphera
