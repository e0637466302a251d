// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Frame geometry: turning, depth order, perspective, the fit and the discs.
//
// Most fixtures place atoms so that 10000 - y is a power of two; the
// perspective factor is then exact and the expected values follow by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "test_support.h"
#include "viewer/geometry.h"
#include "viewer/profile.h"
#include "viewer_support.h"

namespace sphera {
namespace {

class Geometry : public testing::EachProgram {};

struct Spot {
  float type, x, y, z, radius;
};

// A table as the loader leaves it: rows in file order, colour = type, bounds.
AtomTable tableOf(std::initializer_list<Spot> spots) {
  AtomTable t;
  t.xmin = t.ymin = t.zmin = 1000000.0F;
  t.xmax = t.ymax = t.zmax = -1000000.0F;
  for (const Spot& s : spots) {
    t.rows[++t.count] = {s.type, s.x, s.y, s.z, s.radius, s.type};
    auto widen = [](float v, float& lo, float& hi) {
      if (v > hi) hi = v;
      if (v < lo) lo = v;
    };
    widen(s.x, t.xmin, t.xmax);
    widen(s.y, t.ymin, t.ymax);
    widen(s.z, t.zmin, t.zmax);
  }
  return t;
}

std::vector<float> typesOf(const AtomTable& t) {
  std::vector<float> types;
  for (int i = 1; i <= t.count; ++i) types.push_back(t.rows[i].typeCode);
  return types;
}

std::string failureOf(const DisplayProfile& profile, AtomTable& t, FitScale& fit, float theta,
                      float phi) {
  try {
    arrangeFrame(profile, t, fit, theta, phi);
  } catch (const Failure& f) {
    return f.what();
  }
  return "no failure";
}

TEST_P(Geometry, ScreenDiscOfOneAtom) {
  const FitScale fit{1.0F, 1.0F, 1.2F};
  const SheetCursor first{profile().cellColumnStart, profile().cellRowStart};
  struct Case {
    Atom atom;
    ScreenDisc four, sixteen;
  } cases[] = {
      // At the centre, radius 40: 40 x 1.15F is just below 46, so its floor
      // is 45; 45 / 6 = 7.5 rounds to 8. The seed radius is 8 / 7.2 -> 1
      // and 12 / 4.56 -> 3.
      {{3, 0, 0, 0, 40, 3}, {27, 21, 8, 1, 3}, {43, 26, 12, 3, 3}},
      // x = -0.5 gives 159.4, floored to 159 before the reduction: 159 / 6 =
      // 26.5 rounds to 26 (27 without the floor). Colour 2.5 rounds to 2.
      {{2, -0.5F, 0, 0.4F, 0, 2.5F}, {26, 21, 0, 0, 2}, {43, 26, 0, 0, 2}},
  };
  for (const Case& c : cases) {
    const ScreenDisc want = sixteenColours() ? c.sixteen : c.four;
    const ScreenDisc got = screenDisc(profile(), c.atom, fit, first);
    EXPECT_EQ(got.xs, want.xs) << c.atom.x;
    EXPECT_EQ(got.ys, want.ys) << c.atom.x;
    EXPECT_EQ(got.rs, want.rs) << c.atom.x;
    EXPECT_EQ(got.ry, want.ry) << c.atom.x;
    EXPECT_EQ(got.colour, want.colour) << c.atom.x;
  }
  const Atom far{1, 1000000.0F, 0, 0, 0, 1};
  EXPECT_THROW(screenDisc(profile(), far, fit, first), Failure);
}

TEST_P(Geometry, TurnsAboutTheVerticalAxisThenTilts) {
  // phi = 90: the atom on +x swings to the back (y = -1000).
  AtomTable t = tableOf({{1, 1000, 0, 0, 0}, {2, -1000, 0, 0, 0}});
  FitScale fit;
  ASSERT_EQ(arrangeFrame(profile(), t, fit, 0, 90), FrameOutcome::Ready);
  EXPECT_EQ(t.rows[1].typeCode, 1);
  EXPECT_NEAR(t.rows[1].y, -1000, 0.01);
  EXPECT_NEAR(t.rows[1].x, 0, 0.001);

  // theta = 90: +z comes towards the eye, +y goes up the screen (z < 0).
  t = tableOf({{1, 0, 0, 1000, 0}, {2, 0, 1000, 0, 0}, {3, 0, -1000, -1000, 0}});
  fit = {};
  ASSERT_EQ(arrangeFrame(profile(), t, fit, 90, 0), FrameOutcome::Ready);
  EXPECT_EQ(typesOf(t), (std::vector<float>{3, 2, 1}));
  EXPECT_NEAR(t.rows[3].y, 1000, 0.01);
  EXPECT_NEAR(t.rows[2].y, 0, 0.01);
  EXPECT_NEAR(t.rows[2].z, -0.1, 0.0001);
}

TEST_P(Geometry, AnglesUseTheProgramsPi) {
  // 3.14159 falls short of pi by 2.535e-6, so a half turn leaves the atom at
  // x = 1e6 that far times 1e6 behind the centre instead of on it.
  AtomTable t = tableOf({{1, 1000000, 0, 0, 0}, {2, -1000000, 0, 0, 0}});
  FitScale fit;
  ASSERT_EQ(arrangeFrame(profile(), t, fit, 0, 180), FrameOutcome::Ready);
  EXPECT_EQ(t.rows[1].typeCode, 1);
  EXPECT_NEAR(t.rows[1].y, -2.535, 0.001);
  EXPECT_NEAR(t.rows[2].y, 2.535, 0.001);
}

TEST_P(Geometry, DepthOrder) {
  struct Case {
    const char* what;
    std::vector<float> depths;
    std::vector<float> order;  // type codes (file positions) after the sort
  } cases[] = {
      {"one atom", {5}, {1}},
      {"equal depths", {0, 0, 0, 0, 0}, {1, 2, 3, 4, 5}},
      {"descending", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      // The gap-2 pass swaps atoms 1 and 3, which carries atom 3 past the
      // equally deep atom 2; nothing later swaps equal depths back.
      {"shell order", {1, 0, 0, 1}, {3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    AtomTable t = tableOf({});
    for (std::size_t i = 0; i < c.depths.size(); ++i) {
      const auto row = static_cast<float>(i + 1);
      t.rows[++t.count] = {row, 0, c.depths[i], 0, 1, row};
    }
    t.xmin = t.xmax = t.zmin = t.zmax = t.ymin = t.ymax = 0;
    FitScale fit;
    ASSERT_EQ(arrangeFrame(profile(), t, fit, 0, 0), FrameOutcome::Ready) << c.what;
    EXPECT_EQ(typesOf(t), c.order) << c.what;
    for (int i = 1; i < t.count; ++i) EXPECT_LE(t.rows[i].y, t.rows[i + 1].y) << c.what;
  }
}

TEST_P(Geometry, PerspectiveAndFitOnTheFirstFrame) {
  // The near atom has 10000 - y = 8192, so its x and z are exactly halved
  // from 4096; the far atom (y = -1808) is smaller and painted first.
  struct Case {
    const char* what;
    std::initializer_list<Spot> atoms;
    float scale;
  } cases[] = {
      {"widest x", {{1, 4096, 1808, 0, 0}, {2, -4096, -1808, 0, 0}}, 150},
      {"widest z below", {{1, 0, 1808, -4096, 0}, {2, 0, -1808, 4096, 0}}, 150},
      {"half the largest radius",
       {{1, 4096, 1808, 0, 8192}, {2, -4096, -1808, 0, 0}},
       store(75.0L / (0.5L + 0.5L * 1.0L * Real(1.15F)))},
  };
  for (const Case& c : cases) {
    AtomTable t = tableOf(c.atoms);
    FitScale fit;
    ASSERT_EQ(arrangeFrame(profile(), t, fit, 0, 0), FrameOutcome::Ready) << c.what;
    EXPECT_EQ(typesOf(t), (std::vector<float>{2, 1})) << c.what;
    EXPECT_EQ(t.rows[2].y, 1808) << c.what;
    EXPECT_EQ(std::max(std::fabs(t.rows[2].x), std::fabs(t.rows[2].z)), 0.5F) << c.what;
    EXPECT_EQ(fit.fixed, 1) << c.what;
    EXPECT_EQ(fit.scale, c.scale) << c.what;
    EXPECT_EQ(fit.scaleX, store(Real(c.scale) * Real(1.2F))) << c.what;
  }
  // p for the far atom is rounded to a single before it multiplies.
  AtomTable t = tableOf({{1, 4096, 1808, 0, 0}, {2, -4096, -1808, 0, 0}});
  FitScale fit;
  arrangeFrame(profile(), t, fit, 0, 0);
  EXPECT_EQ(t.rows[1].x, store(-4096.0L * Real(store(1.0L / 11808.0L))));
}

TEST_P(Geometry, LaterFramesKeepTheScaleUntilAFreshViewing) {
  FitScale fit;
  AtomTable narrow = tableOf({{1, 4096, 1808, 0, 0}, {2, -4096, -1808, 0, 0}});
  arrangeFrame(profile(), narrow, fit, 0, 0);
  ASSERT_EQ(fit.scale, 150);

  AtomTable wide = tableOf({{1, 8192, 1808, 0, 0}, {2, -8192, -1808, 0, 0}});
  arrangeFrame(profile(), wide, fit, 0, 0);
  EXPECT_EQ(wide.rows[2].x, 1);
  EXPECT_EQ(fit.scale, 150);
  EXPECT_EQ(fit.scaleX, 180);

  // A restart clears the record, and the next first frame fits again.
  fit = FitScale{};
  wide = tableOf({{1, 8192, 1808, 0, 0}, {2, -8192, -1808, 0, 0}});
  arrangeFrame(profile(), wide, fit, 0, 0);
  EXPECT_EQ(fit.scale, 75);
}

TEST_P(Geometry, AnAtomBeyondTheEyeAbandonsTheFrame) {
  // xc = 20, yc = 0. The third atom comes out at y = 20000.
  AtomTable t =
      tableOf({{1, 10, 5000, 0, 1}, {2, 10, -20000, 0, 1}, {3, 10, 20000, 0, 1}, {4, 30, 0, 0, 1}});
  FitScale fit;
  EXPECT_EQ(arrangeFrame(profile(), t, fit, 0, 0), FrameOutcome::TooClose);
  // Nothing sorted or projected; the atom after the failing one not even turned.
  EXPECT_EQ(typesOf(t), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(t.rows[1].x, -10);
  EXPECT_EQ(t.rows[3].x, -10);
  EXPECT_EQ(t.rows[4].x, 30);
  EXPECT_EQ(fit.fixed, 0);
}

TEST_P(Geometry, DivisionsByZero) {
  // Exactly at the eye passes the depth check but not the perspective.
  AtomTable atEye = tableOf({{1, 0, 10000, 0, 1}, {2, 0, -10000, 0, 1}});
  FitScale fit;
  EXPECT_EQ(failureOf(profile(), atEye, fit, 0, 0), "Division by zero");

  // A lone atom of radius 0 at the centre leaves nothing to fit.
  AtomTable point = tableOf({{1, 5, 5, 5, 0}});
  fit = {};
  EXPECT_EQ(failureOf(profile(), point, fit, 30, 15), "Division by zero");

  // Once the scale is fixed the same atom is harmless.
  point = tableOf({{1, 5, 5, 5, 0}});
  fit = {1, 150, 180};
  EXPECT_EQ(arrangeFrame(profile(), point, fit, 30, 15), FrameOutcome::Ready);
}

TEST_P(Geometry, AnEmptyMoleculeFixesANegativeScale) {
  AtomTable t = tableOf({});
  FitScale fit;
  EXPECT_EQ(arrangeFrame(profile(), t, fit, 30, 15), FrameOutcome::Ready);
  EXPECT_EQ(fit.fixed, 1);
  EXPECT_EQ(fit.scale, store(75.0L / (-1000000.0L + 0.5L * -1000000.0L * Real(1.15F))));
  EXPECT_NEAR(fit.scale, 75.0 / -1575000.0, 1e-11);
}

SPHERA_FOR_BOTH_PROGRAMS(Geometry);

}  // namespace
}  // namespace sphera
