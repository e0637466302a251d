// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>

#include "platform/failure.h"

namespace sphera {
namespace {

TEST(Numbers, RoundsHalfToEven) {
  const struct {
    Real in;
    Whole out;
  } cases[] = {{0.5L, 0}, {1.5L, 2},  {2.5L, 2},         {-2.5L, -2},         {3.5L, 4},
               {2.7L, 3}, {-0.4L, 0}, {32767.4L, 32767}, {-32768.0L, -32768}, {-32768.4L, -32768}};
  for (const auto& c : cases) EXPECT_EQ(roundWhole(c.in), c.out) << static_cast<double>(c.in);
}

TEST(Numbers, RoundingOutsideSixteenBitsOverflows) {
  for (Real v : std::initializer_list<Real>{32767.5L, 40000.0L, -32768.6L,
                                            std::numeric_limits<Real>::quiet_NaN()}) {
    try {
      roundWhole(v);
      ADD_FAILURE() << "no failure for " << static_cast<double>(v);
    } catch (const Failure& f) {
      EXPECT_STREQ(f.what(), "Overflow");
    }
  }
}

TEST(Numbers, StoreRoundsOnceToSingleAndRefusesInfinity) {
  // 1 + 2^-24 + 2^-60 lies just above the halfway point between two singles:
  // rounded once it goes up, rounded twice (via double) it would tie to even.
  const Real v = 1.0L + 0x1p-24L + 0x1p-60L;
  EXPECT_EQ(store(v), 1.0F + 0x1p-23F);
  EXPECT_THROW(store(1e39L), Failure);
  EXPECT_EQ(store(-1e-50L), -0.0F);
}

TEST(Numbers, RealsKeepTheSixtyFourBitsOfTheNativeExtendedFormat) {
  // Each result rounded to a 64-bit significand, to nearest even, as the
  // x87 rounds: wider arithmetic would keep the low bits these lose.
  const Real big = Real(0xFFFFFFFFFFFFFFFFULL);
  const struct {
    const char* what;
    Real got;
    Real want;
  } cases[] = {
      {"a tie rounds to even", Real(1.0L) + Real(0x1p-64L), 1.0L},
      {"above a tie rounds up", Real(1.0L) + Real(0x1.8p-64L), 1.0L + 0x1p-63L},
      {"a carry into a new bit", big + Real(0.5L), 0x1p64L},
      {"a difference", Real(0x1p64L) - Real(0.5L), 0x1p64L},
      {"a product", Real(1.0L + 0x1p-63L) * Real(1.0L + 0x1p-63L), 1.0L + 0x1p-62L},
      {"a quotient", Real(1.0L) / Real(3.0L), 0xA.AAAAAAAAAAAAAABp-5L},
      {"a quotient rounded up", Real(2.0L) / Real(3.0L), 0xA.AAAAAAAAAAAAAABp-4L},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_EQ(floorReal(Real(-0.25L)), -1.0L);
  EXPECT_EQ(roundWhole(Real(-32768.5L)), -32768);
}

TEST(Numbers, FloorAndDivision) {
  EXPECT_EQ(floorReal(-2.5L), -3.0L);
  EXPECT_EQ(floorReal(2.5L), 2.0L);
  EXPECT_EQ(divide(1.0L, 4.0L), 0.25L);
  try {
    divide(1.0L, 0.0L);
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "Division by zero");
  }
  EXPECT_THROW(wholeFrom(32768), Failure);
  EXPECT_EQ(wholeFrom(-32768), -32768);
}

TEST(Numbers, DegreesUseTheProgramsPi) { EXPECT_EQ(store(radians(180.0L)), 3.14159F); }

}  // namespace
}  // namespace sphera
