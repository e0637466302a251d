// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window's opening and smallest sizes and its opening place, worked
// out for desktops of several sizes and frames.
#include "backends/window/sizing.h"

#include <gtest/gtest.h>

namespace sphera {
namespace {

// The frame openbox's default theme puts around a window.
constexpr FrameExtents kOpenbox{1, 1, 20, 5};

struct OpeningCase {
  int screenWidth;
  int preferredWidth;
  int usableWidth;
  int usableHeight;
  FrameExtents frame;
  int width;
  int height;
};

TEST(WindowSizing, OpensAtAWholeMultipleThatFitsTheDesktopWithItsFrame) {
  const OpeningCase cases[] = {
      {640, 1280, 1920, 1080, kFrameAllowance, 1280, 960},  // a 1080-line screen: twice the width
      {640, 1280, 1280, 1024, kFrameAllowance, 1280, 960},
      {640, 1280, 1024, 768, kFrameAllowance, 640, 480},  // too small for twice: once
      {320, 960, 1920, 1080, kFrameAllowance, 960, 720},
      {320, 960, 1024, 600, kFrameAllowance, 640, 480},  // a netbook: three times would run off it
      {320, 960, 800, 600, kFrameAllowance, 640, 480},
      {640, 1280, 600, 400, kFrameAllowance, 640, 480},  // never below the smallest readable size
      {320, 960, 300, 200, kFrameAllowance, 320, 240},
      // The frame the window manager gives counts, its sides too.
      {320, 960, 1024, 768, kOpenbox, 960, 720},
      {320, 960, 1024, 744, kOpenbox, 640, 480},
      {640, 1280, 1280, 1024, kOpenbox, 640, 480},
      {640, 1280, 1282, 985, kOpenbox, 1280, 960},
      {640, 1280, 1282, 984, kOpenbox, 640, 480},
  };
  for (const OpeningCase& c : cases) {
    const WindowSize size =
        openingWindow(c.screenWidth, c.preferredWidth, c.usableWidth, c.usableHeight, c.frame);
    EXPECT_EQ(size.width, c.width)
        << c.screenWidth << " on " << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(size.height, c.height)
        << c.screenWidth << " on " << c.usableWidth << "x" << c.usableHeight;
  }
}

struct PlaceCase {
  WindowSize size;
  UsableArea usable;
  FrameExtents frame;
  int x;
  int y;
};

TEST(WindowSizing, TheFrameIsCentredOnTheUsableDesktopAndNeverOffItsTopLeft) {
  const PlaceCase cases[] = {
      // 962x745 outside on 1024x768: 31 px to the left, 11 above.
      {{960, 720}, {0, 0, 1024, 768}, kOpenbox, 32, 31},
      {{1280, 960}, {0, 0, 1920, 1080}, kOpenbox, 320, 67},
      // A panel of 30 px at the top of a 1920x1080 screen.
      {{1280, 960}, {0, 30, 1920, 1050}, kOpenbox, 320, 82},
      // No frame: the window itself centred.
      {{640, 480}, {0, 0, 800, 600}, {}, 80, 60},
      // Too large for the desktop: the frame starts at its top left.
      {{640, 480}, {10, 20, 600, 400}, kOpenbox, 11, 40},
  };
  for (const PlaceCase& c : cases) {
    const WindowPlace place = openingPlace(c.size, c.usable, c.frame);
    EXPECT_EQ(place.x, c.x) << c.size.width << "x" << c.size.height;
    EXPECT_EQ(place.y, c.y) << c.size.width << "x" << c.size.height;
  }
}

TEST(WindowSizing, TheSmallestWindowKeepsAWindowPixelForEveryScreenPixel) {
  EXPECT_EQ(smallestWindow(640).width, 640);
  EXPECT_EQ(smallestWindow(640).height, 480);
  EXPECT_EQ(smallestWindow(320).width, 320);
  EXPECT_EQ(smallestWindow(320).height, 240);
}

}  // namespace
}  // namespace sphera
