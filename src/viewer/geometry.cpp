// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Frame geometry: the freshly loaded table is turned about the vertical axis
// by the frame angle, tilted towards the viewer, put in back-to-front order,
// seen in perspective and, on the first frame of a viewing, fitted to a cell.
//
// Every value the program keeps is a single. Each assignment below is one
// long-double expression of stored singles, rounded once by `store`; that is
// what makes the discs land on the same pixels as they always have.
#include "viewer/geometry.h"

#include <cmath>
#include <utility>

namespace sphera {
namespace {

struct Turn {
  float cosPhi;
  float sinPhi;
  float cosTheta;
  float sinTheta;
};

Turn turnFor(float theta, float phi) {
  const float thetaR = store(radians(Real(theta)));
  const float phiR = store(radians(Real(phi)));
  return {store(std::cos(Real(phiR))), store(std::sin(Real(phiR))), store(std::cos(Real(thetaR))),
          store(std::sin(Real(thetaR)))};
}

// Turns and tilts every atom in file order. Stops at the first atom that
// comes out nearer than the eye, leaving the later ones as loaded.
bool turnAtoms(AtomTable& table, const Turn& t, float viewerDistance) {
  const float xc = store((Real(table.xmax) + Real(table.xmin)) * 0.5L);
  const float yc = store((Real(table.ymax) + Real(table.ymin)) * 0.5L);
  const float zc = store((Real(table.zmax) + Real(table.zmin)) * 0.5L);
  for (int i = 1; i <= table.count; ++i) {
    Atom& a = table.rows[i];
    const float dx = store(Real(a.x) - Real(xc));
    float dy = store(Real(a.y) - Real(yc));
    a.x = store(Real(t.cosPhi) * Real(dx) + Real(t.sinPhi) * Real(dy));
    a.y = store(-Real(t.sinPhi) * Real(dx) + Real(t.cosPhi) * Real(dy));
    dy = a.y;
    const float dz = store(Real(a.z) - Real(zc));
    a.y = store(Real(t.cosTheta) * Real(dy) + Real(t.sinTheta) * Real(dz));
    a.z = store(-Real(t.sinTheta) * Real(dy) + Real(t.cosTheta) * Real(dz));
    if (a.y > viewerDistance) return false;
  }
  return true;
}

Whole halved(Whole value) { return roundWhole(floorReal(divide(Real(value), 2.0L))); }

// A Shell sort on depth, farthest first. Its gap sequence and early exit
// decide the order of atoms of equal depth, and so which of them is painted
// on top; a stable sort would draw some molecules differently.
void sortByDepth(AtomTable& table) {
  const Whole n = table.count;
  for (Whole gap = halved(n); gap >= 1; gap = halved(gap)) {
    for (int j = gap + 1; j <= n; ++j) {
      for (int k = j - gap; k >= 1; k -= gap) {
        const int l = k + gap;
        if (!(table.rows[k].y > table.rows[l].y)) break;
        std::swap(table.rows[k], table.rows[l]);
      }
    }
  }
}

// Perspective for every atom, keeping the widest extent and the largest
// radius for the fit.
void project(const DisplayProfile& profile, AtomTable& table, FitScale& fit) {
  const float viewerDistance = profile.viewerDistance;
  float extent = -1000000.0F;
  float largestRadius = -1000000.0F;
  for (int i = 1; i <= table.count; ++i) {
    Atom& a = table.rows[i];
    const float p = store(divide(1.0L, Real(viewerDistance) - Real(a.y)));
    a.x = store(Real(a.x) * Real(p));
    a.z = store(Real(a.z) * Real(p));
    a.radius = store(Real(a.radius) * Real(p));
    if (std::fabs(a.x) > extent) extent = std::fabs(a.x);
    if (std::fabs(a.z) > extent) extent = std::fabs(a.z);
    if (a.radius > largestRadius) largestRadius = a.radius;
  }
  if (fit.fixed != 0.0F) return;
  // Only half the largest radius is allowed for, so the widest atom's rim
  // may reach a little beyond the half-size.
  fit.scale = store(divide(Real(profile.fitHalfSize),
                           Real(extent) + 0.5L * Real(largestRadius) * Real(profile.radiusFactor)));
  fit.scaleX = store(Real(fit.scale) * Real(profile.stretchX));
  fit.fixed = 1.0F;
}

}  // namespace

FrameOutcome arrangeFrame(const DisplayProfile& profile, AtomTable& table, FitScale& fit,
                          float theta, float phi) {
  if (!turnAtoms(table, turnFor(theta, phi), profile.viewerDistance)) {
    return FrameOutcome::TooClose;
  }
  sortByDepth(table);
  project(profile, table, fit);
  return FrameOutcome::Ready;
}

ScreenDisc screenDisc(const DisplayProfile& p, const Atom& atom, const FitScale& fit,
                      const SheetCursor& cursor) {
  const Real reduction = p.reduction;
  ScreenDisc disc;
  disc.xs = roundWhole(
      divide(floorReal(Real(atom.x) * Real(fit.scaleX) + Real(p.pictureCentre.x)), reduction) +
      Real(cursor.columnOffset));
  disc.ys = roundWhole(
      divide(floorReal(Real(atom.z) * Real(fit.scale) + Real(p.pictureCentre.y)), reduction) +
      Real(cursor.rowOffset));
  disc.rs = roundWhole(
      divide(floorReal(Real(atom.radius) * Real(fit.scale) * Real(p.radiusFactor)), reduction));
  // The seed radius divides the already reduced radius by the reduction once
  // more, so the upper and lower seeds sit close to the centre.
  disc.ry = roundWhole(divide(Real(disc.rs), Real(p.stretchX) * reduction));
  disc.colour = roundWhole(Real(atom.colour));
  return disc;
}

}  // namespace sphera
