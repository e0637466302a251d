// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The 4:3 picture: its sizes, and nearest-pixel scaling that keeps every
// pixel's colour and repeats rows and columns evenly.
#include "capture/picture_aspect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace sphera {
namespace {

TEST(PictureAspect, SettingsAreOneToOneOrFourToThree) {
  EXPECT_EQ(parsePictureAspect(""), PictureAspect::Native);
  EXPECT_EQ(parsePictureAspect("1:1"), PictureAspect::Native);
  EXPECT_EQ(parsePictureAspect("native"), PictureAspect::Native);
  EXPECT_EQ(parsePictureAspect("4:3"), PictureAspect::Monitor);
  for (const char* bad : {"16:9", "4:3 ", "4/3", "NATIVE"}) {
    EXPECT_FALSE(parsePictureAspect(bad).has_value()) << bad;
  }
}

struct ScaleCase {
  int width;
  int height;
  PictureSize monitor;
  int fewestRows;  // repeats of one screen row
  int mostRows;
  int columns;  // repeats of one screen column
};

TEST(PictureAspect, BothScreensBecomeSixHundredFortyByFourHundredEighty) {
  const ScaleCase cases[] = {
      {320, 200, {640, 480}, 2, 3, 2},
      {640, 350, {640, 480}, 1, 2, 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(pictureSize(c.width, c.height, PictureAspect::Native),
              (PictureSize{c.width, c.height}));
    const PictureSize size = pictureSize(c.width, c.height, PictureAspect::Monitor);
    ASSERT_EQ(size, c.monitor);

    // Every pixel a colour of its own (mod 256), so that any pixel taken
    // from the wrong place shows.
    std::vector<std::uint8_t> screen(static_cast<std::size_t>(c.width) * c.height);
    for (std::size_t i = 0; i < screen.size(); ++i) {
      screen[i] = static_cast<std::uint8_t>((i % c.width) * 7 + (i / c.width) * 13);
    }
    const std::vector<std::uint8_t> scaled = scalePicture(screen, c.width, c.height, size);
    ASSERT_EQ(scaled.size(), static_cast<std::size_t>(size.width) * size.height);

    // Output row y shows one screen row throughout, in order, each screen
    // row repeated fewestRows or mostRows times, never drifting more than
    // one row from the even spread.
    std::vector<int> rowRepeats(static_cast<std::size_t>(c.height), 0);
    int row = 0;
    for (int y = 0; y < size.height; ++y) {
      while (row < c.height - 1 && scaled[static_cast<std::size_t>(y) * size.width] !=
                                       screen[static_cast<std::size_t>(row) * c.width]) {
        ++row;
      }
      ++rowRepeats[static_cast<std::size_t>(row)];
      for (int x = 0; x < size.width; ++x) {
        const int column = x / c.columns;
        ASSERT_EQ(scaled[static_cast<std::size_t>(y) * size.width + x],
                  screen[static_cast<std::size_t>(row) * c.width + column])
            << "at " << x << "," << y;
      }
    }
    int shown = 0;
    for (int r = 0; r < c.height; ++r) {
      const int repeats = rowRepeats[static_cast<std::size_t>(r)];
      EXPECT_GE(repeats, c.fewestRows) << "row " << r;
      EXPECT_LE(repeats, c.mostRows) << "row " << r;
      shown += repeats;
      EXPECT_LE(std::abs(shown * c.height - (r + 1) * size.height), size.height)
          << "rows up to " << r;
    }
    EXPECT_EQ(shown, size.height);
  }
}

}  // namespace
}  // namespace sphera
