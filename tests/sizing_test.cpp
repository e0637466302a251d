// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window's opening and smallest sizes, worked out for desktops of
// several sizes.
#include "backends/window/sizing.h"

#include <gtest/gtest.h>

namespace sphera {
namespace {

struct OpeningCase {
  int screenWidth;
  int preferredWidth;
  int usableWidth;
  int usableHeight;
  int width;
  int height;
};

TEST(WindowSizing, OpensAtAWholeMultipleThatFitsTheDesktop) {
  const OpeningCase cases[] = {
      {640, 1280, 1920, 1080, 1280, 960},  // a 1080-line screen takes twice the width
      {640, 1280, 1280, 1024, 1280, 960},
      {640, 1280, 1024, 768, 640, 480},  // too small for twice: once
      {320, 960, 1920, 1080, 960, 720},
      {320, 960, 1024, 600, 640, 480},  // a netbook: three times would run off it
      {320, 960, 800, 600, 640, 480},
      {640, 1280, 600, 400, 640, 480},  // never below the smallest readable size
      {320, 960, 300, 200, 320, 240},
  };
  for (const OpeningCase& c : cases) {
    const WindowSize size =
        openingWindow(c.screenWidth, c.preferredWidth, c.usableWidth, c.usableHeight);
    EXPECT_EQ(size.width, c.width)
        << c.screenWidth << " on " << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(size.height, c.height)
        << c.screenWidth << " on " << c.usableWidth << "x" << c.usableHeight;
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
