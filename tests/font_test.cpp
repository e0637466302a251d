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

TEST(Font, EveryPrintableCharacterHasItsOwnGlyphInBothSizes) {
  for (int height : {8, 14}) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int code = 33; code <= 126; ++code) {
      const char c = static_cast<char>(code);
      const auto rows = rowsOf(c, height);
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(height));
      std::uint8_t ink = 0;
      for (auto r : rows) ink |= r;
      EXPECT_NE(ink, 0) << c << " is blank at height " << height;
      if (c != '_') {
        EXPECT_EQ(ink & 1U, 0) << c << " reaches into the gap between characters";
      }
      EXPECT_TRUE(seen.insert(rows).second) << c << " looks like another character";
    }
  }
}

TEST(Font, TallGlyphsKeepALineGapAndTheShortOnesColumns) {
  for (int code = 32; code <= 126; ++code) {
    const char c = static_cast<char>(code);
    const auto tall = rowsOf(c, 14);
    const auto small = rowsOf(c, 8);
    EXPECT_EQ(tall.front(), 0) << c;
    std::uint8_t tallInk = 0, shortInk = 0;
    for (auto r : tall) tallInk |= r;
    for (auto r : small) shortInk |= r;
    EXPECT_EQ(tallInk, shortInk) << c << " gains or loses columns when stretched";
  }
}

TEST(Font, CharactersOutsidePrintableAsciiAreBlank) {
  for (char c : {'\0', '\x1F', '\x7F', '\x80', '\xFF'}) {
    for (int height : {8, 14}) {
      for (auto r : glyphRows(c, height)) EXPECT_EQ(r, 0) << static_cast<int>(c);
    }
  }
  for (auto r : glyphRows(' ', 14)) EXPECT_EQ(r, 0);
}

}  // namespace
}  // namespace sphera
