// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The fill's row painters against the pixel-by-pixel one: every form must
// stop at the same pixel, paint the same pixels and tell the same change;
// and its searches against plain loops.
#include "platform/pixel_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/screen.h"

namespace sphera {
namespace {

using pixel_row_detail::NamedPainter;
using pixel_row_detail::paintUntilBytes;

TEST(RowPainters, AgreeWithThePlainFormOnEveryShapeOfStretch) {
  std::mt19937 random(7);
  std::vector<NamedPainter> forms(pixel_row_detail::wideForms().begin(),
                                  pixel_row_detail::wideForms().end());
  forms.push_back({"inline", paintUntilBorder, nullptr, nullptr, nullptr});
  constexpr std::uint8_t kPaint = 2;
  constexpr std::uint8_t kBorder = 5;
  // kind 0: all paint; 1: all paint but one pixel; 2: mixed; 3: mixed, and
  // painted in the border colour.
  // Stretches up to a few of the widest steps (128 pixels) long, starting at
  // every offset in a line, with the border nowhere or at each place near
  // either end (every 7th between), holding the paint only or mixed colours;
  // the paint may be the border colour too.
  for (int length = 0; length <= 300; ++length) {
    for (int borderAt = -1; borderAt < length;
         borderAt += borderAt < 70 || borderAt >= length - 40 ? 1 : 7) {
      for (int kind = 0; kind < 4; ++kind) {
        const int offset = (length * 7 + borderAt + kind) % 64;
        const std::uint8_t paint = kind == 3 ? kBorder : kPaint;
        std::vector<std::uint8_t> row(static_cast<std::size_t>(offset + length + 16));
        for (auto& pixel : row) {
          pixel = kind < 2 ? kPaint : static_cast<std::uint8_t>(random() % 4);
        }
        if (kind == 1) row[offset + length / 2] = 3;  // one pixel not of the paint
        if (borderAt >= 0) row[offset + borderAt] = kBorder;
        std::vector<std::uint8_t> expected = row;
        const PaintedStretch want = paintUntilBytes(
            expected.data() + offset, expected.data() + offset + length, kBorder, paint);
        for (const NamedPainter& form : forms) {
          std::vector<std::uint8_t> got = row;
          const PaintedStretch r =
              form.paint(got.data() + offset, got.data() + offset + length, kBorder, paint);
          ASSERT_EQ(r.end - got.data(), want.end - expected.data())
              << form.name << " length " << length << " border at " << borderAt;
          ASSERT_EQ(r.changed, want.changed)
              << form.name << " length " << length << " border at " << borderAt << " kind " << kind;
          ASSERT_EQ(got, expected)
              << form.name << " length " << length << " border at " << borderAt << " kind " << kind;
        }
      }
    }
  }
}

// The searches the fill passes painted runs with, against loops over the
// pixels: every length and place of the first pixel that differs, with the
// row readable to its end or only to the stretch's.
TEST(RowSearches, FindThePixelsTheirLoopsFind) {
  constexpr std::uint8_t kPaint = 2;
  constexpr std::uint8_t kBorder = 5;
  for (int length = 0; length <= 40; ++length) {
    for (int at = -1; at < length; ++at) {
      for (const std::uint8_t other : {std::uint8_t{0}, kBorder}) {
        // Paint and border mixed, then `other` at `at`; more of it after the
        // stretch, which no search may take.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(length) + 12, 1);
        for (int i = 0; i < length; ++i) row[i] = i % 3 == 1 ? kBorder : kPaint;
        if (at >= 0) row[at] = other;
        const std::uint8_t* const first = row.data();
        const std::uint8_t* const last = first + length;
        const auto neither = [&](std::uint8_t p) { return p != kPaint && p != kBorder; };
        const std::uint8_t* want = first;
        while (want != last && !neither(*want)) ++want;
        for (const std::uint8_t* readable : {last, first + row.size()}) {
          EXPECT_EQ(findNeither(first, last, readable, kBorder, kPaint), want)
              << "length " << length << " at " << at;
        }
        // Runs of the paint alone, `other` at `at`.
        std::fill(row.begin(), row.begin() + length, kPaint);
        if (at >= 0) row[at] = other;
        want = first;
        while (want != last && *want == kPaint) ++want;
        for (const std::uint8_t* readable : {last, first + row.size()}) {
          EXPECT_EQ(findOther(first, last, readable, kPaint), want)
              << "length " << length << " at " << at;
        }
      }
    }
  }
}

TEST(RowMasks, EveryFormSetsTheBitsOfItsPixelsAndPaintsByThem) {
  std::mt19937 random(3);
  constexpr std::uint8_t kPaint = 2;
  constexpr std::uint8_t kBorder = 5;
  constexpr int kWords = 10;
  for (int picture = 0; picture < 40; ++picture) {
    // Few colours, so that long stretches of one are common; sometimes the
    // paint is the border colour.
    const std::uint8_t paint = picture % 5 == 0 ? kBorder : kPaint;
    std::vector<std::uint8_t, LineAligned<std::uint8_t>> row(64 * kWords);
    for (auto& pixel : row) {
      const unsigned roll = random() % 8;
      pixel = roll < 3 ? kBorder : roll < 6 ? kPaint : static_cast<std::uint8_t>(roll);
    }
    std::vector<std::uint64_t> bits(kWords);
    for (auto& word : bits) {
      word = picture % 4 == 0   ? ~0ULL
             : picture % 4 == 1 ? 0
                                : random() | std::uint64_t{random()} << 32;
    }
    std::vector<std::uint64_t> open(kWords);
    std::vector<std::uint64_t> other(kWords);
    auto painted = row;
    for (int i = 0; i < 64 * kWords; ++i) {
      const std::uint64_t bit = 1ULL << (i % 64);
      if (row[i] != kBorder) open[i / 64] |= bit;
      if (row[i] != kBorder && row[i] != paint) other[i / 64] |= bit;
      if ((bits[i / 64] & bit) != 0) painted[i] = paint;
    }
    for (const NamedPainter& form : pixel_row_detail::wideForms()) {
      std::vector<std::uint64_t> gotOpen(kWords);
      std::vector<std::uint64_t> gotOther(kWords);
      form.masks(row.data(), kWords, kBorder, paint, gotOpen.data(), gotOther.data());
      EXPECT_EQ(gotOpen, open) << form.name << " picture " << picture;
      EXPECT_EQ(gotOther, other) << form.name << " picture " << picture;
      auto got = row;
      form.paintBits(got.data(), bits.data(), kWords, paint);
      EXPECT_TRUE(got == painted) << form.name << " picture " << picture;
    }
  }
}

}  // namespace
}  // namespace sphera
