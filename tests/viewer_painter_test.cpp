// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The atom disc painter, checked on the pixels of a real screen.
//
// Each case paints on a screen filled with colour 2, so untouched pixels are
// told apart from the disc's own colour and from its background rim.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/failure.h"
#include "platform/machine.h"
#include "test_support.h"
#include "viewer/painter.h"
#include "viewer/profile.h"
#include "viewer_support.h"

namespace sphera {
namespace {

using testing::TestBackend;

constexpr int kUnder = 2;

// How far the outline of radius r reaches up and down: the four-colour
// viewer passes aspect 0.9 (factor 230), the sixteen-colour screen's default
// factor is 187.
int reachUpDown(const DisplayProfile& profile, int r) {
  return (r * (profile.circleAspect ? 230 : 187) + 128) / 256;
}

class Painter : public testing::EachProgram {
 protected:
  Painter() : machine_(backend_) {
    machine_.setMode(profile().screenMode);
    cover();
  }
  void cover() {
    Screen& s = machine_.screen();
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, kUnder);
    }
  }
  int at(int x, int y) { return machine_.screen().pixel(x, y); }
  // Returns the rim colour of the middle passes.
  Whole paint(const ScreenDisc& disc) { return paintDisc(machine_, profile(), disc); }

  // Along the centre row and column: colour E inside, 0 on the rim at
  // rs + 1, and the earlier picture just beyond it.
  void expectDisc(const ScreenDisc& d) {
    const int r = d.rs + 1;
    const int up = reachUpDown(profile(), r);
    for (int dx = -r - 1; dx <= r + 1; ++dx) {
      const int want = std::abs(dx) <= d.rs ? d.colour : std::abs(dx) == r ? 0 : kUnder;
      EXPECT_EQ(at(d.xs + dx, d.ys), want) << "dx " << dx;
    }
    for (int dy = -up - 1; dy <= up + 1; ++dy) {
      const int want = std::abs(dy) < up ? d.colour : std::abs(dy) == up ? 0 : kUnder;
      EXPECT_EQ(at(d.xs, d.ys + dy), want) << "dy " << dy;
    }
  }

  TestBackend backend_;
  Machine machine_;
};

TEST(PainterSeeds, OrderAndPlaces) {
  struct Case {
    ScreenDisc disc;
    std::array<SeedPoint, 5> seeds;
  } cases[] = {
      {{50, 40, 10, 2, 1}, {{{50, 40}, {41, 40}, {59, 40}, {50, 39}, {50, 41}}}},
      // rs = 0 swaps the left and right seeds, ry = 0 the upper and lower.
      {{50, 40, 0, 0, 1}, {{{50, 40}, {51, 40}, {49, 40}, {50, 41}, {50, 39}}}},
      {{50, 40, 3, 1, 1}, {{{50, 40}, {48, 40}, {52, 40}, {50, 40}, {50, 40}}}},
  };
  for (const Case& c : cases) {
    const auto seeds = discSeeds(c.disc);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(seeds[i].x, c.seeds[i].x) << "S" << i << " rs " << c.disc.rs;
      EXPECT_EQ(seeds[i].y, c.seeds[i].y) << "S" << i << " ry " << c.disc.ry;
    }
  }
  EXPECT_THROW(discSeeds({32767, 0, 0, 0, 1}), Failure);
}

// Radii and positions at the edges of the whole-number range. Each value is
// worked out where the sequence first needs it: the outline's radius rs + 1
// (a negative one is refused) before any seed, each seed at its first fill.
// What the passes before a failure painted stays on the screen. A wall of
// the disc's colour at x = 150 bounds the fills from the left.
TEST_P(Painter, AValueOutOfRangeFailsWhereTheSequenceFirstNeedsIt) {
  enum class Shown { Untouched, ClearedToTheWall, RimAroundCleared, AllFilled };
  struct Case {
    ScreenDisc disc;
    const char* failure;  // nullptr: painted to the end
    Shown shown;
  } cases[] = {
      // The outline comes first: a negative radius is refused before the
      // seed left of the centre, at xs + 32769, is reached.
      {{100, 80, -32768, 2, 1}, "Illegal function call", Shown::Untouched},
      {{100, 80, -2, 2, 1}, "Illegal function call", Shown::Untouched},
      {{100, 80, 32767, 2, 1}, "Overflow", Shown::Untouched},  // rs + 1
      // The right seed: the centre's fill has cleared up to the wall.
      {{100, 80, 32700, 2, 1}, "Overflow", Shown::ClearedToTheWall},
      // The seeds below and above: the outline and the first fills stay.
      {{100, 80, 10, 32767, 1}, "Overflow", Shown::RimAroundCleared},
      {{100, 80, 10, -32768, 1}, "Overflow", Shown::RimAroundCleared},
      // Radius 0 and -1 swap the sides of the seeds left and right.
      {{32766, 80, -1, 2, 1}, "Overflow", Shown::Untouched},
      {{-32768, 80, 0, 0, 1}, "Overflow", Shown::Untouched},
      {{32767, 32767, 1, 1, 1}, nullptr, Shown::Untouched},
      {{-32767, -32767, 1, 1, 1}, nullptr, Shown::Untouched},
      // The largest radius that paints: its outline lies far off the screen.
      {{0, 80, 32766, 2, 1}, nullptr, Shown::AllFilled},
  };
  Screen& s = machine_.screen();
  for (const Case& c : cases) {
    cover();
    for (int y = 0; y < s.height(); ++y) s.setPixel(150, y, 1);
    std::string failure;
    try {
      paint(c.disc);
    } catch (const Failure& f) {
      failure = f.what();
    }
    const auto& d = c.disc;
    EXPECT_EQ(failure, c.failure ? c.failure : "") << "rs " << d.rs << " ry " << d.ry;
    int inside = kUnder;  // the centre's side of the wall, beyond any rim
    int centre = kUnder;
    int rim = kUnder;
    switch (c.shown) {
      case Shown::Untouched:
        break;
      case Shown::ClearedToTheWall:
        inside = centre = rim = 0;
        break;
      case Shown::RimAroundCleared:
        centre = 0;
        rim = 1;
        break;
      case Shown::AllFilled:
        inside = centre = rim = 1;
        break;
    }
    EXPECT_EQ(at(100, 80), centre) << "rs " << d.rs << " ry " << d.ry;
    EXPECT_EQ(at(111, 80), rim) << "rs " << d.rs << " ry " << d.ry;
    EXPECT_EQ(at(0, 0), inside) << "rs " << d.rs << " ry " << d.ry;
    EXPECT_EQ(at(149, s.height() - 1), inside) << "rs " << d.rs << " ry " << d.ry;
    EXPECT_EQ(at(150, 80), 1) << "rs " << d.rs << " ry " << d.ry;
    EXPECT_EQ(at(151, 80), c.shown == Shown::AllFilled ? 1 : kUnder) << "rs " << d.rs;
  }
}

TEST_P(Painter, OneDiscIsFilledAndRimmed) {
  // The atom at the centre of a cell, as the geometry maps it; then a
  // larger disc in each of the colours that choose the second colour.
  const ScreenDisc centred =
      sixteenColours() ? ScreenDisc{43, 26, 12, 3, 3} : ScreenDisc{27, 21, 8, 1, 3};
  struct Case {
    ScreenDisc disc;
    Whole second;
  } cases[] = {
      {centred, 1},
      {{100, 80, 10, 2, 1}, 3},
      {{200, 80, 10, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    const Whole second = paint(c.disc);
    expectDisc(c.disc);
    EXPECT_EQ(second, c.second);
  }
}

TEST_P(Painter, ColourZeroHidesWhatLiesBeneath) {
  const ScreenDisc disc{100, 80, 10, 2, 0};
  EXPECT_EQ(paint(disc), 3);
  expectDisc(disc);
}

TEST_P(Painter, ADiscOverOneOfTheSameColour) {
  const ScreenDisc first{100, 80, 10, 2, 1};
  const ScreenDisc second{110, 80, 10, 2, 1};
  paint(first);
  const Whole rim = paint(second);
  EXPECT_EQ(at(88, 80), kUnder);
  EXPECT_EQ(at(89, 80), 0);  // the first disc's far rim survives
  EXPECT_EQ(at(95, 80), 1);  // and so does its uncovered part
  EXPECT_EQ(at(99, 80), 0);  // the second disc's rim crosses the first disc
  for (int x = 100; x <= 120; ++x) EXPECT_EQ(at(x, 80), 1) << x;  // 111 was the first's rim
  EXPECT_EQ(at(121, 80), 0);
  EXPECT_EQ(at(122, 80), kUnder);
  const int up = reachUpDown(profile(), second.rs + 1);
  EXPECT_EQ(at(110, 80 - up), 0);
  EXPECT_EQ(at(110, 80 + up), 0);
  EXPECT_EQ(rim, 3);
}

TEST_P(Painter, TheRightSeedClearsPastABackgroundBarrier) {
  // Columns of colours 1, 3, 0, 3, 1 cross the disc right of its centre.
  // Colour 1 shuts them off from the first fills and colour 3 (the second
  // colour) from the middle ones; only the clearing from the right-hand seed
  // lets the last fill reach the far side.
  const ScreenDisc disc{100, 80, 10, 2, 1};
  Screen& s = machine_.screen();
  const int columns[] = {1, 3, 0, 3, 1};
  for (int i = 0; i < 5; ++i) {
    for (int y = 60; y <= 100; ++y) s.setPixel(102 + i, y, columns[i]);
  }
  paint(disc);
  for (int x = disc.xs - disc.rs; x <= disc.xs + disc.rs; ++x) EXPECT_EQ(at(x, 80), 1) << x;
  EXPECT_EQ(at(89, 80), 0);
  EXPECT_EQ(at(111, 80), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(at(102 + i, 65), columns[i]) << "above the disc";
}

SPHERA_FOR_BOTH_PROGRAMS(Painter);

}  // namespace
}  // namespace sphera
