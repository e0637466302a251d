// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of text.
#include "platform/text_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
  std::uniform_int_distribution<int> digitCount(1, 60);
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

// Every digit counts: the exact value is rounded to 64 bits, ties to even,
// and that to a single, ties to even. Each case is a point where the result
// changes, or a hair either side of it, and is read with runs of 0 to 335
// more digits (zeros, or nines below the point) before its tail, so that it
// is read with all its digits kept and with some dropped past those kept.
constexpr float kOverflows = std::numeric_limits<float>::infinity();

TEST(TextValue, EveryDigitCountsAtTheStepsOfBothRoundings) {
  const struct {
    const char* head;
    char run;
    const char* tail;
    const char* exponent;
    float value;
  } cases[] = {
      // Halfway between 1 and the next single: ties to even; a little above
      // it is still within half a 64-bit step, which lands on the halfway.
      {"1.000000059604644775390625", '0', "", "", 1.0F},
      {"1.000000059604644775390625", '0', "1", "", 1.0F},
      // Half a 64-bit step above that halfway: a tie that the 64-bit
      // rounding settles downwards; anything above it goes up.
      {"1.0000000596046447754448351086242752217003726400434970855712890625", '0', "", "", 1.0F},
      {"1.0000000596046447754448351086242752217003726400434970855712890625", '0', "1", "",
       0x1.000002p+0F},
      {"-1.0000000596046447754448351086242752217003726400434970855712890625", '0', "1", "",
       -0x1.000002p+0F},
      {"1.0000000596046447754448351086242752217003726400434970855712890624", '9', "", "", 1.0F},
      // Half a 64-bit step below the halfway between 1 + 2^-23 and 1 + 2^-22:
      // the tie goes up to the halfway, which goes to the even 1 + 2^-22.
      {"1.0000001788139343261176648913757247782996273599565029144287109375", '0', "", "",
       0x1.000004p+0F},
      {"1.0000001788139343261176648913757247782996273599565029144287109375", '0', "1", "",
       0x1.000004p+0F},
      {"1.0000001788139343261176648913757247782996273599565029144287109374", '9', "", "",
       0x1.000002p+0F},
      // Half a 64-bit step below the halfway above the largest single.
      {"340282356779733661628316023421287792640.", '0', "", "", kOverflows},
      {"340282356779733661628316023421287792640.", '0', "1", "", kOverflows},
      {"340282356779733661628316023421287792639.", '9', "", "", 0x1.fffffep+127F},
      // Half a 64-bit step above 2^-150, halfway to the least single, whose
      // 169 significant digits are as many as such a point can have.
      {"7.0064923216240853549984706262799726063002394001650571449541800527937532120804942070663"
       "51271036400356517574757270856544003721105319526518684369875700213015079498291015625",
       '0', "", "e-46", 0.0F},
      {"7.0064923216240853549984706262799726063002394001650571449541800527937532120804942070663"
       "51271036400356517574757270856544003721105319526518684369875700213015079498291015625",
       '0', "1", "e-46", 0x1p-149F},
      {"7.0064923216240853549984706262799726063002394001650571449541800527937532120804942070663"
       "51271036400356517574757270856544003721105319526518684369875700213015079498291015624",
       '9', "", "e-46", 0.0F},
      // Half a 64-bit step below the halfway between 2^-149 and 2^-148.
      {"2.1019476964872256063096298329687958069406069746582780004018346991657270642985526623033"
       "25216698023883774610048545828691199255778936094696263126024859957396984100341796875",
       '0', "", "e-45", 0x1p-148F},
      {"2.1019476964872256063096298329687958069406069746582780004018346991657270642985526623033"
       "25216698023883774610048545828691199255778936094696263126024859957396984100341796874",
       '9', "", "e-45", 0x1p-149F},
  };
  for (const auto& c : cases) {
    for (const int run : {0, 30, 31, 134, 135, 335}) {
      const std::string text = c.head + std::string(run, c.run) + c.tail + c.exponent;
      if (c.value == kOverflows) {
        EXPECT_THROW(textValue(text), Failure) << text;
      } else {
        EXPECT_EQ(textValue(text), c.value) << text;
      }
    }
  }
  // The case that showed the fault: 42 digits, just above the 64-bit step.
  EXPECT_EQ(textValue("1.00000005960464477544483510862427522170047"), 0x1.000002p+0F);
  // Digits dropped from the whole part count as those dropped after the point.
  const std::string step = "10000000596046447754448351086242752217003726400434970855712890625";
  for (const int run : {0, 134, 135, 335}) {
    const std::string exponent = "e-" + std::to_string(step.size() + run);
    EXPECT_EQ(textValue(step + std::string(run, '0') + "1" + exponent), 0x1.000002p+0F) << run;
    EXPECT_EQ(textValue(step + std::string(run, '0') + "0" + exponent), 1.0F) << run;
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
