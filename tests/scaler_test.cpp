// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window's sharp enlargement and its change tracking, without a window.
#include "capture/scaler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace sphera {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 5;

// Entry 0 and those from 4 up stay black; the patterns here use only indices 0 to 3.
std::array<std::uint32_t, 256> colours() {
  std::array<std::uint32_t, 256> out{};
  out[1] = 0xFF0000;
  out[2] = 0x00FF00;
  out[3] = 0xFFFFFF;
  return out;
}

std::vector<std::uint8_t> pattern() {
  std::vector<std::uint8_t> pixels;
  // Gives 0, 3, 2, 1 over and over, so neighbours within a row always differ and each vertical
  // seam lies between two colours.
  for (int i = 0; i < kWidth * kHeight; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 7 % 4));
  return pixels;
}

// The scaler must be configured first, since the buffer takes its size from it. The 0xDEAD filling
// is no colour of the palette, so a pixel that render() leaves out does not pass for black.
std::vector<std::uint32_t> renderAll(SharpScaler& scaler, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint32_t> out(
      static_cast<std::size_t>(scaler.pictureWidth()) * scaler.pictureHeight(), 0xDEAD);
  scaler.render(pixels, colours(), {0, 0, scaler.pictureWidth(), scaler.pictureHeight()},
                out.data(), scaler.pictureWidth());
  return out;
}

TEST(SharpScaler, WholeMultiplesGiveEvenBlocksWithoutBlending) {
  for (const int multiple : {1, 2, 3}) {
    SharpScaler scaler;
    scaler.configure(kWidth, kHeight, kWidth * multiple, kHeight * multiple);
    const std::vector<std::uint8_t> pixels = pattern();
    const std::vector<std::uint32_t> out = renderAll(scaler, pixels);
    for (int y = 0; y < kHeight * multiple; ++y) {
      for (int x = 0; x < kWidth * multiple; ++x) {
        // Integer division leads back to the source pixel. At multiple 3, picture pixel (7, 4)
        // comes from column 2, row 1, which is index 10 of the pattern, colour 2, green.
        ASSERT_EQ(out[static_cast<std::size_t>(y * kWidth * multiple + x)],
                  colours()[pixels[static_cast<std::size_t>(y / multiple * kWidth + x / multiple)]])
            << "multiple " << multiple << " at " << x << "," << y;
      }
    }
  }
}

TEST(SharpScaler, OddSizesBlendOnlyAtTheSeams) {
  SharpScaler scaler;
  scaler.configure(kWidth, kHeight, 20, 13);  // 2.5 and 2.6 times
  std::vector<std::uint8_t> pixels(kWidth * kHeight, 3);
  pixels[0] = 0;
  const std::vector<std::uint32_t> out = renderAll(scaler, pixels);
  // The black pixel's block is black inside, white far from it, grey between.
  EXPECT_EQ(out[0], 0x000000U);
  // Pixel (1, 1) lies wholly inside the black block, which reaches to 2.5 across and 2.6 down.
  EXPECT_EQ(out[20 + 1], 0x000000U);
  EXPECT_EQ(out[12 * 20 + 19], 0xFFFFFFU);
  int blended = 0;
  // Counts the greys. The block's edge cuts through column 2 in rows 0 to 2 and row 2 in columns 0
  // and 1, five pixels, so the limit below leaves little room for blur beyond the seam.
  for (const std::uint32_t colour : out) blended += colour != 0 && colour != 0xFFFFFF;
  EXPECT_GT(blended, 0);
  EXPECT_LT(blended, 8);
}

TEST(SharpScaler, ChangedAreaCoversExactlyThePixelsThatChange) {
  SharpScaler scaler;
  scaler.configure(kWidth, kHeight, 19, 11);
  std::vector<std::uint8_t> before = pattern();
  std::vector<std::uint8_t> after = before;
  // Flipping a bit is sure to change the pixel and keeps it within 0 to 3: here 3 becomes 2, and
  // below 2 becomes 0. The two touch only at a corner, so their bounding rectangle also takes in
  // two unchanged pixels.
  after[2 * kWidth + 5] ^= 1;
  after[3 * kWidth + 6] ^= 2;
  const PixelRect changed = changedArea(before, after, kWidth);
  EXPECT_EQ(changed.x, 5);
  EXPECT_EQ(changed.y, 2);
  EXPECT_EQ(changed.width, 2);
  EXPECT_EQ(changed.height, 2);

  // The area must include seams shared with unchanged neighbours. Screen column 5 starts at 5 * 19
  // / 8 = 11.875, so picture column 11 belongs partly to it and must be covered if it blends.
  const PixelRect area = scaler.pictureArea(changed);
  const std::vector<std::uint32_t> a = renderAll(scaler, before);
  const std::vector<std::uint32_t> b = renderAll(scaler, after);
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 19; ++x) {
      const bool inside =
          x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
      if (!inside) {
        EXPECT_EQ(a[y * 19 + x], b[y * 19 + x]) << x << "," << y;
      }
    }
  }
  // Redrawing just the area over the old picture gives the new one.
  std::vector<std::uint32_t> patched = a;
  // The buffer passed is the whole picture's, with its full row length; the area alone selects
  // what is redrawn. A match with `b` shows that a partial draw gives the same blends as a full
  // one.
  scaler.render(after, colours(), area, patched.data(), 19);
  EXPECT_EQ(patched, b);
  EXPECT_TRUE(changedArea(before, before, kWidth).empty());
}

}  // namespace
}  // namespace sphera
