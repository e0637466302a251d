// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Turning a molecule to its principal axes for the viewer's turn.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "mol2dat/converter.h"
#include "mol2dat/orient.h"
#include "test_support.h"

namespace sphera::mol2dat {
namespace {

struct Point {
  double x, y, z;
};

std::vector<SourceAtom> atomsAt(const std::vector<Point>& points) {
  std::vector<SourceAtom> atoms;
  for (const Point& p : points) atoms.push_back({"C", p.x, p.y, p.z, 0});
  return atoms;
}

// A turn by `a` about z, then by `b` about x, then a shift: any placement a
// file might have.
std::vector<SourceAtom> placed(std::vector<SourceAtom> atoms, double a, double b) {
  for (SourceAtom& atom : atoms) {
    const double x = std::cos(a) * atom.x - std::sin(a) * atom.y;
    const double y = std::sin(a) * atom.x + std::cos(a) * atom.y;
    atom.x = x + 3.0;
    atom.y = std::cos(b) * y - std::sin(b) * atom.z - 7.0;
    atom.z = std::sin(b) * y + std::cos(b) * atom.z + 1.5;
  }
  return atoms;
}

double distance(const SourceAtom& a, const SourceAtom& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The signed volume of the first four atoms: its sign is the molecule's hand.
double handedness(const std::vector<SourceAtom>& m) {
  const double ux = m[1].x - m[0].x, uy = m[1].y - m[0].y, uz = m[1].z - m[0].z;
  const double vx = m[2].x - m[0].x, vy = m[2].y - m[0].y, vz = m[2].z - m[0].z;
  const double wx = m[3].x - m[0].x, wy = m[3].y - m[0].y, wz = m[3].z - m[0].z;
  return ux * (vy * wz - vz * wy) - uy * (vx * wz - vz * wx) + uz * (vx * wy - vy * wx);
}

// A chiral centre with four different arms, none in a plane with another.
const std::vector<Point> kChiral = {
    {0, 0, 0}, {1.1, 0, 0}, {-0.4, 1.7, 0}, {-0.3, -0.5, 2.4}, {-0.5, -0.9, -0.6}};

TEST(Orient, AFlatMoleculeEndsFaceOnWithItsLongestSpreadVertical) {
  // Flat in x-y as drawn: long along x, narrower along y.
  const std::vector<SourceAtom> flat = placed(
      atomsAt({{-3, 0, 0}, {3, 0.2, 0}, {0.5, 1, 0}, {-1, -1.2, 0}, {2, -0.4, 0}}), 0.3, 0.0);
  std::vector<SourceAtom> oriented = flat;
  orientToPrincipalAxes(oriented);
  double sx = 0, sy = 0, sz = 0, cx = 0, cy = 0, cz = 0;
  for (const SourceAtom& atom : oriented) {
    EXPECT_NEAR(atom.y, 0.0, 1e-9) << "the plane is seen face-on, so nothing has depth";
    sx += atom.x * atom.x;
    sy += atom.y * atom.y;
    sz += atom.z * atom.z;
    cx += atom.x;
    cy += atom.y;
    cz += atom.z;
  }
  EXPECT_GT(sz, sx) << "the largest spread goes along the turning axis";
  EXPECT_GT(sx, sy);
  EXPECT_NEAR(cx, 0.0, 1e-9);
  EXPECT_NEAR(cy, 0.0, 1e-9);
  EXPECT_NEAR(cz, 0.0, 1e-9);
}

TEST(Orient, ATurnThatKeepsShapeAndHandWhateverTheStartingPlacement) {
  const std::vector<SourceAtom> original = atomsAt(kChiral);
  std::vector<std::vector<SourceAtom>> results;
  for (const auto& [a, b] : {std::pair{0.0, 0.0}, {2.1, 0.7}, {-1.3, 2.9}, {3.1, -1.6}}) {
    std::vector<SourceAtom> oriented = placed(original, a, b);
    orientToPrincipalAxes(oriented);
    for (std::size_t i = 0; i < original.size(); ++i) {
      for (std::size_t j = i + 1; j < original.size(); ++j) {
        EXPECT_NEAR(distance(oriented[i], oriented[j]), distance(original[i], original[j]), 1e-9);
      }
    }
    EXPECT_NEAR(handedness(oriented), handedness(original), 1e-9) << "never a mirror image";
    results.push_back(oriented);
  }
  for (const std::vector<SourceAtom>& other : results) {
    for (std::size_t i = 0; i < original.size(); ++i) {
      EXPECT_NEAR(other[i].x, results[0][i].x, 1e-9);
      EXPECT_NEAR(other[i].y, results[0][i].y, 1e-9);
      EXPECT_NEAR(other[i].z, results[0][i].z, 1e-9);
    }
  }
}

TEST(Orient, TheConverterOrientsOnlyWhenAsked) {
  testing::TempFolder folder;
  folder.write("flat.xyz", "3\nflat in x-y\nO 0 0 0\nH 0.7572 0.5865 0\nH -0.7572 0.5865 0\n");
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(runMol2dat({"flat.xyz", "-o", "ASIS.DAT"}, out, err), 0) << err.str();
  ASSERT_EQ(runMol2dat({"flat.xyz", "--orient", "-o", "TURNED.DAT"}, out, err), 0) << err.str();
  EXPECT_NE(folder.read("ASIS.DAT").find(" 0.7572 0.5865 0.0000 "), std::string::npos)
      << folder.read("ASIS.DAT");
  // Water's long H-H direction is now vertical and its plane faces the eye.
  const std::string turned = folder.read("TURNED.DAT");
  EXPECT_NE(turned.find(" 0.7572 1.20\r\n"), std::string::npos) << turned;
  EXPECT_NE(turned.find(" -0.7572 1.20\r\n"), std::string::npos) << turned;
}

}  // namespace
}  // namespace sphera::mol2dat
