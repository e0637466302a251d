// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of text.
#include "platform/text_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/failure.h"
#include "platform/numbers.h"

namespace sphera {
namespace {

TEST(TextValue, ReadsTheLeadingNumber) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"  -1.5e2", -150.0F},
      {"4 5", 45.0F},
      {"3\t4", 34.0F},
      {"2\n3", 23.0F},
      {"1D3", 1000.0F},
      {"1d-2", 0.01F},
      {"2E+1", 20.0F},
      {".5", 0.5F},
      {"abc", 0.0F},
      {"1.2.3", 1.2F},
      {"+7x", 7.0F},
      {"-", 0.0F},
      {"", 0.0F},
      {"1e", 1.0F},
      {"3abc", 3.0F},
      {"1,5", 1.0F},
      {"- 5", -5.0F},
      {"--5", 0.0F},
      {"1e5e3", 100000.0F},
      {"007.250", 7.25F},
      {"1-2", 1.0F},
      {"1e-46", 0.0F},
      {"-0", 0.0F},
      {"e5", 0.0F},
      {"3.4e38", 3.4e38F},
      {"0.000001", 1e-6F},
  };
  for (const auto& c : cases) EXPECT_EQ(textValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextValue, BeyondTheSingleRangeOverflows) {
  for (const char* text :
       {"1e39", "-4e38", "1E99999999999", "99999999999999999999999999999999999999999"}) {
    try {
      textValue(text);
      ADD_FAILURE() << text;
    } catch (const Failure& f) {
      EXPECT_STREQ(f.what(), "Overflow") << text;
    }
  }
}

TEST(TextValue, VeryLongDigitStringsKeepTheirSize) {
  // Digits past those kept still count towards the magnitude.
  EXPECT_FLOAT_EQ(textValue("1" + std::string(30, '0')), 1e30F);
  EXPECT_FLOAT_EQ(textValue("0." + std::string(30, '0') + "25"), 2.5e-31F);
  EXPECT_FLOAT_EQ(textValue(std::string(100000, '1') + "e-99990"), 1.1111111e9F);
  EXPECT_EQ(textValue("0." + std::string(200000, '0') + "1"), 0.0F);
  EXPECT_FLOAT_EQ(textValue("1" + std::string(1000, '0') + "e-1000"), 1.0F);
}

// The library's conversion held in the program's extended precision, stored
// as a single. (Where the library's long double is wider than extended
// precision, the value is rounded to it first, as the program's reals are.)
float libraryValue(const char* text) { return store(Real(std::strtold(text, nullptr))); }

TEST(TextValue, AgreesWithTheLibraryConversionDigitForDigit) {
  // Short numbers take a quicker way than long ones; both must give what a
  // correctly rounded conversion to extended precision, stored as a single,
  // gives. Halfway cases between two singles are where a slip would show.
  std::mt19937 random(1987);
  std::uniform_int_distribution<int> digitCount(1, 24);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-40, 40);
  for (int n = 0; n < 20000; ++n) {
    std::string text = n % 2 ? "-" : "";
    const int digits = digitCount(random);
    const int point = std::uniform_int_distribution<int>(0, digits)(random);
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (n % 3 == 0) text += "e" + std::to_string(exponent(random));
    const long double expected = std::strtold(text.c_str(), nullptr);
    if (std::abs(expected) > 3.4e38L) continue;
    EXPECT_EQ(textValue(text), libraryValue(text.c_str())) << text;
  }
  // Numbers a hair from halfway between two neighbouring singles.
  std::uniform_real_distribution<float> magnitude(-30.0F, 30.0F);
  for (int n = 0; n < 20000; ++n) {
    const float low = std::pow(10.0F, magnitude(random));
    const float high = std::nextafter(low, 1e38F);
    const long double halfway = (static_cast<long double>(low) + high) / 2;
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", 16 + n % 3, halfway);
    EXPECT_EQ(textValue(text), libraryValue(text)) << text;
  }
  for (const char* text : {"16777217", "16777219", "0.1", "1.00000017881393432617187", "3.3e-39"}) {
    EXPECT_EQ(textValue(text), libraryValue(text)) << text;
  }
}

TEST(NumberScanner, TellsAWholeNumberFromLeftovers) {
  // What the console needs: every character taken and digits among them.
  const struct {
    const char* text;
    bool complete;
  } cases[] = {{"4 5", true}, {"1e", true}, {" 7 ", true},  {"3abc", false},
               {"-", false},  {".", false}, {"1,2", false}, {"1.2.3", false}};
  for (const auto& c : cases) {
    NumberScanner scanner;
    bool allTaken = true;
    for (const char* p = c.text; *p != '\0' && allTaken; ++p) allTaken = scanner.feed(*p);
    EXPECT_EQ(allTaken && scanner.sawDigits(), c.complete) << '"' << c.text << '"';
  }
}

TEST(NumberScanner, StaysStoppedOnceStopped) {
  NumberScanner scanner;
  for (char c : std::string("12")) EXPECT_TRUE(scanner.feed(c));
  EXPECT_FALSE(scanner.feed('x'));
  EXPECT_FALSE(scanner.feed('3'));
  EXPECT_EQ(scanner.value(), 12.0F);
}

}  // namespace
}  // namespace sphera
