// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The text rules shared by the machine and the converter.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace sphera {
namespace {

TEST(Text, TrimmingTakesBlanksAndTabsOnlyFromTheEnds) {
  EXPECT_EQ(trimmed(" \t a b \t "), "a b");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(trimmed(""), "");
  // Other control characters are content for the callers.
  EXPECT_EQ(trimmed("\r x\n"), "\r x\n");
}

TEST(Text, CaseFoldingIsAsciiOnly) {
  EXPECT_EQ(upperCase("caffeine.dat~1"), "CAFFEINE.DAT~1");
  EXPECT_EQ(lowerCase("Ctrl-C"), "ctrl-c");
  // Bytes beyond ASCII (here Latin-1 and UTF-8 letters) stay as they are.
  EXPECT_EQ(upperCase("\xE9\xC3\xA9z"), "\xE9\xC3\xA9Z");
  EXPECT_EQ(lowerCase("\xC9\xC3\x89Z"), "\xC9\xC3\x89z");
  EXPECT_TRUE(equalsIgnoringCase("temp.Dir", "TEMP.DIR"));
  EXPECT_FALSE(equalsIgnoringCase("TEMP.DIR", "TEMP.DIRX"));
  EXPECT_FALSE(equalsIgnoringCase("\xE9", "\xC9"));
  // '@' and '`' sit next to the letters; folding must not reach them.
  EXPECT_FALSE(equalsIgnoringCase("@", "`"));
}

TEST(Text, WholeNumbersAreTheWholeTextOrNothing) {
  const struct {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"0", 0},
      {"17", 17},
      {"-5", -5},
      {"-0", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1x", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseWholeNumber<int>(c.text), c.value) << c.text;
  EXPECT_EQ(parseWholeNumber<long long>("2147483648"), 2147483648LL);
}

}  // namespace
}  // namespace sphera
