// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The software extended reals the web edition computes with, held against
// the x87 itself: every operation the programs use, on operands drawn from
// where the rounding is hardest (ties, cancellation, denormals, the edges of
// the range), must give the hardware's very bits.
#include "platform/extended_real.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace sphera {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "these checks need the x87's format");

constexpr int kRounds = 200000;

// The ten bytes of an x87 value (the rest is padding).
bool sameBits(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, 10) == 0;
}

// The value and its ten bytes, which show what %La cannot (a pseudo-denormal).
std::string hex(long double v) {
  unsigned char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  char text[96];
  const int length = std::snprintf(text, sizeof text, "%La [", v);
  for (int i = 9; i >= 0; --i) {
    std::snprintf(text + length + 2 * (9 - i), 3, "%02x", bytes[i]);
  }
  return std::string(text) + "]";
}

long double fromFields(bool negative, int field, std::uint64_t sig) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &sig, 8);
  const auto top = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | field);
  std::memcpy(bytes + 8, &top, 2);
  long double v = 0;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

class Operands {
 public:
  // Near `near`'s exponent when given, so that sums cancel and round.
  long double next(long double near = 0) {
    const unsigned pick = random_() % 100;
    const bool negative = (random_() & 1) != 0;
    if (pick < 4) return specials_[random_() % std::size(specials_)];
    if (pick < 8) return fromFields(negative, 0, significand() >> (1 + random_() % 63));
    int field = 0;
    if (near != 0 && std::isfinite(near) && pick < 50) {
      int exponent = 0;
      std::frexp(near, &exponent);
      field = exponent - 1 + 16383 + static_cast<int>(random_() % 140) - 70;
    } else if (pick < 60) {
      field = 16383 + static_cast<int>(random_() % 140) - 70;  // around 1
    } else if (pick < 68) {
      field = 1 + static_cast<int>(random_() % 70);  // just above the denormals
    } else if (pick < 76) {
      field = 0x7FFE - static_cast<int>(random_() % 70);  // just below infinity
    } else {
      field = 1 + static_cast<int>(random_() % 0x7FFE);
    }
    if (field < 1) field = 1;
    if (field > 0x7FFE) field = 0x7FFE;
    return fromFields(negative, field, significand() | (std::uint64_t{1} << 63));
  }
  std::uint64_t whole() { return random_() >> (random_() % 64); }

 private:
  // Often few bits set, so that exact ties and exact results come up, or
  // a lone low bit that only the sticky bit of a far shift keeps.
  std::uint64_t significand() {
    const std::uint64_t bits = random_();
    switch (random_() % 5) {
      case 0:
        return bits & ~((std::uint64_t{1} << (random_() % 64)) - 1);
      case 1:
        return ~std::uint64_t{0} << (random_() % 64);
      case 2:
        return (std::uint64_t{1} << 63) | (bits & 0xF);
      default:
        return bits;
    }
  }

  std::mt19937_64 random_{20260524};
  const long double specials_[7] = {0.0L,
                                    -0.0L,
                                    std::numeric_limits<long double>::infinity(),
                                    -std::numeric_limits<long double>::infinity(),
                                    std::numeric_limits<long double>::quiet_NaN(),
                                    std::numeric_limits<long double>::denorm_min(),
                                    std::numeric_limits<long double>::max()};
};

long double back(ExtendedReal v) { return static_cast<long double>(v); }

TEST(ExtendedReal, ArithmeticGivesTheX87sBits) {
  Operands operands;
  for (int i = 0; i < kRounds; ++i) {
    const long double a = operands.next();
    // Sometimes the same value, or its negation, for the sign of a zero.
    const long double b = i % 16 == 0 ? a : i % 16 == 1 ? -a : operands.next(a);
    const ExtendedReal x = a;
    const ExtendedReal y = b;
    ASSERT_TRUE(sameBits(back(x), a)) << hex(a) << " does not convert and back";
    const struct {
      char op;
      long double got;
      long double want;
    } results[] = {{'+', back(x + y), a + b},
                   {'-', back(x - y), a - b},
                   {'*', back(x * y), a * b},
                   {'/', back(x / y), a / b},
                   {'n', back(-x), -a}};
    for (const auto& r : results) {
      ASSERT_TRUE(sameBits(r.got, r.want)) << hex(a) << ' ' << r.op << ' ' << hex(b) << " gave "
                                           << hex(r.got) << ", not " << hex(r.want);
    }
  }
}

TEST(ExtendedReal, ComparisonsAsTheX87s) {
  Operands operands;
  for (int i = 0; i < kRounds; ++i) {
    const long double a = operands.next();
    // Often the same value, or the same value of the other sign.
    const unsigned pick = i % 4;
    const long double b = pick == 0 ? a : pick == 1 ? -a : operands.next(a);
    const ExtendedReal x = a;
    const ExtendedReal y = b;
    const int got = (x == y) | (x < y) << 1 | (x > y) << 2 | (x <= y) << 3 | (x >= y) << 4;
    const int want = (a == b) | (a < b) << 1 | (a > b) << 2 | (a <= b) << 3 | (a >= b) << 4;
    ASSERT_EQ(got, want) << hex(a) << " against " << hex(b);
  }
}

TEST(ExtendedReal, ConversionsAsTheX87s) {
  Operands operands;
  for (int i = 0; i < kRounds; ++i) {
    const long double a = operands.next();
    const ExtendedReal x = a;
    const float single = x.toFloat();
    const float wantSingle = static_cast<float>(a);
    ASSERT_TRUE(std::isnan(wantSingle) ? std::isnan(single)
                                       : std::memcmp(&single, &wantSingle, sizeof single) == 0)
        << hex(a) << " to single gave " << single << ", not " << wantSingle;
    ASSERT_TRUE(sameBits(back(x.floor()), std::floor(a))) << "floor of " << hex(a);
    for (const std::int64_t limit :
         {std::int64_t{32768}, std::numeric_limits<std::int64_t>::max()}) {
      std::int64_t whole = 0;
      const long double nearest = std::rint(a);
      const bool fits = std::isfinite(a) && std::fabs(nearest) <= static_cast<long double>(limit);
      ASSERT_EQ(x.nearestWhole(limit, whole), fits) << hex(a) << " within " << limit;
      if (fits) {
        ASSERT_EQ(whole, static_cast<std::int64_t>(nearest)) << hex(a);
      }
    }
    // Doubles and singles, taken exactly from the value's own narrowing.
    const auto asDouble = static_cast<double>(a);
    ASSERT_TRUE(sameBits(back(ExtendedReal(asDouble)), asDouble)) << hex(asDouble);
    ASSERT_TRUE(sameBits(back(ExtendedReal(wantSingle)), wantSingle)) << wantSingle;
    // Whole numbers of every width, wider ones rounded to 64 bits.
    const std::uint64_t magnitude = operands.whole();
    const auto half = static_cast<std::int64_t>(magnitude >> 1);
    const std::int64_t signedWhole = i % 2 == 0 ? half : -half;
    ASSERT_TRUE(sameBits(back(ExtendedReal(magnitude)), static_cast<long double>(magnitude)));
    ASSERT_TRUE(sameBits(back(ExtendedReal(signedWhole)), static_cast<long double>(signedWhole)));
    const auto small = static_cast<std::int16_t>(magnitude);
    ASSERT_TRUE(sameBits(back(ExtendedReal(small)), static_cast<long double>(small)));
  }
  const auto least = std::numeric_limits<std::int64_t>::min();
  EXPECT_TRUE(sameBits(back(ExtendedReal(least)), static_cast<long double>(least)));
}

// Numbers read from text: up to 19 digits times or over a power of ten
// made by repeated multiplying, then kept as a single.
TEST(ExtendedReal, DecimalReadingAsTheX87s) {
  std::mt19937_64 random(7);
  for (int i = 0; i < kRounds / 10; ++i) {
    const std::uint64_t digits = random() % 10000000000000000000ULL >> (random() % 64);
    const int power = static_cast<int>(random() % 28);
    ExtendedReal scale = 1;
    long double wantScale = 1;
    for (int p = 0; p < power; ++p) {
      scale *= 10;
      wantScale *= 10;
    }
    const long double over = static_cast<long double>(digits) / wantScale;
    const long double times = static_cast<long double>(digits) * wantScale;
    ASSERT_TRUE(sameBits(back(ExtendedReal(digits) / scale), over)) << digits << "e-" << power;
    ASSERT_TRUE(sameBits(back(ExtendedReal(digits) * scale), times)) << digits << "e" << power;
    ASSERT_EQ(ExtendedReal(over).toFloat(), static_cast<float>(over)) << digits << "e-" << power;
  }
}

// Mixed with built-in numbers, as the programs write their expressions
// (degrees * pi / 180 and the like).
TEST(ExtendedReal, MixedWithBuiltInNumbersAsLongDouble) {
  Operands operands;
  for (int i = 0; i < kRounds / 10; ++i) {
    const long double a = operands.next();
    const ExtendedReal x = a;
    const float pi = 3.14159F;
    ASSERT_TRUE(sameBits(back(x * pi / 180.0L), a * pi / 180.0L)) << hex(a);
    ASSERT_TRUE(sameBits(back(2 - x), 2 - a)) << hex(a);
    ASSERT_TRUE(sameBits(back(x + 0.5), a + 0.5)) << hex(a);
    ASSERT_EQ(x < 1, a < 1) << hex(a);
    ASSERT_EQ(0.0F >= x, 0.0F >= a) << hex(a);
  }
}

}  // namespace
}  // namespace sphera
