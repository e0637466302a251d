// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/font.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace sphera {
namespace {

std::vector<std::uint8_t> rowsOf(char c, int height) {
  const auto rows = glyphRows(c, height);
  return {rows.begin(), rows.end()};
}

std::uint8_t inkedColumns(const std::vector<std::uint8_t>& rows) {
  std::uint8_t ink = 0;
  for (auto r : rows) ink |= r;
  return ink;
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyphInBothDesigns) {
  for (int height : {8, 14}) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 33; code <= 126; ++code) {
      const char c = static_cast<char>(code);
      const auto rows = rowsOf(c, height);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(height));
      EXPECT_NE(inkedColumns(rows), 0) << c << " is blank at height " << height;
      EXPECT_TRUE(seen.insert(rows).second) << c << " looks like another character";
    }
  }
}

// Text is drawn cell against cell, so ink in the spacing column or in the
// tall cell's first and last rows would join neighbouring characters or
// lines. Only the underline runs on into the next cell.
TEST(Font, NoGlyphSpillsIntoTheSpaceBetweenCells) {
  for (int code = 32; code <= 126; ++code) {
    const char c = static_cast<char>(code);
    for (int height : {8, 14}) {
      if (c != '_') {
        EXPECT_EQ(inkedColumns(rowsOf(c, height)) & 1U, 0)
            << c << " reaches into the column between characters at height " << height;
      }
    }
    const auto tall = rowsOf(c, 14);
    EXPECT_EQ(tall.front(), 0) << c << " touches the line above";
    EXPECT_EQ(tall.back(), 0) << c << " touches the line below";
  }
}

TEST(Font, BothDesignsHaveTheSameCharacters) {
  for (int code = 32; code <= 126; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(inkedColumns(rowsOf(c, 8)) != 0, inkedColumns(rowsOf(c, 14)) != 0) << c;
  }
}

TEST(Font, CharactersOutsidePrintableAsciiAreBlank) {
  for (char c : {'\0', '\x1F', '\x7F', '\x80', '\xFF'}) {
    for (int height : {8, 14}) {
      for (auto r : glyphRows(c, height)) EXPECT_EQ(r, 0) << static_cast<int>(c);
    }
  }
  for (int height : {8, 14}) {
    for (auto r : glyphRows(' ', height)) EXPECT_EQ(r, 0);
  }
}

}  // namespace
}  // namespace sphera
