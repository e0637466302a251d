// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The atom disc painter.
//
// The screen offers only an outline and a fill that stops at one colour, and
// the rims and fills of atoms painted earlier may cut a new disc's inside
// into pieces. So the disc is painted in passes: cleared and filled from five
// seeds inside an outline of its own colour, filled again inside an outline
// of a second colour (which always differs from its own), and finally given
// a rim of background colour. The order of the passes shapes the picture.
#include "viewer/painter.h"

#include <optional>

#include "platform/machine.h"
#include "viewer/profile.h"

namespace sphera {
namespace {

constexpr int kBackground = 0;

// Every radius and seed is worked out where the sequence first uses it, so
// a value out of range fails at that point, with what was painted before it
// left on the screen, and a negative radius fails at the first outline before
// any seed is reached.
class DiscPainter {
 public:
  DiscPainter(Machine& machine, const DisplayProfile& profile, const ScreenDisc& disc)
      : screen_(machine.screen()), disc_(disc) {
    if (const std::optional<float> aspect = profile.circleAspect) aspect_ = Real(*aspect);
  }

  void outline(int colour) {
    screen_.ellipse(disc_.xs, disc_.ys, wholeFrom(long{disc_.rs} + 1), colour, aspect_);
  }
  void fillFrom(int seed, int paint, int border) {
    const SeedPoint p = discSeed(disc_, seed);
    screen_.fill(p.x, p.y, paint, border);
  }
  void fillFromAll(int paint, int border) {
    for (int seed = 0; seed < 5; ++seed) fillFrom(seed, paint, border);
  }

 private:
  Screen& screen_;
  const ScreenDisc& disc_;
  std::optional<Real> aspect_;
};

}  // namespace

SeedPoint discSeed(const ScreenDisc& d, int which) {
  switch (which) {
    case 1:
      return {wholeFrom(long{d.xs} - d.rs + 1), d.ys};
    case 2:
      return {wholeFrom(long{d.xs} + d.rs - 1), d.ys};
    case 3:
      return {d.xs, wholeFrom(long{d.ys} - d.ry + 1)};
    case 4:
      return {d.xs, wholeFrom(long{d.ys} + d.ry - 1)};
    default:
      return {d.xs, d.ys};
  }
}

std::array<SeedPoint, 5> discSeeds(const ScreenDisc& d) {
  return {{discSeed(d, 0), discSeed(d, 1), discSeed(d, 2), discSeed(d, 3), discSeed(d, 4)}};
}

Whole paintDisc(Machine& machine, const DisplayProfile& profile, const ScreenDisc& disc) {
  DiscPainter p(machine, profile, disc);
  const int own = disc.colour;

  p.outline(own);
  p.fillFromAll(kBackground, own);
  p.fillFromAll(own, own);

  // Earlier discs of the same colour would stop a fill bounded by the disc's
  // own colour, so the inside is filled once more inside a rim of another.
  const Whole secondColour = own == 3 ? 1 : 3;
  p.outline(secondColour);
  p.fillFrom(0, kBackground, secondColour);
  p.fillFrom(0, own, secondColour);

  p.outline(kBackground);
  p.fillFromAll(kBackground, kBackground);
  p.outline(secondColour);
  p.fillFrom(0, own, secondColour);
  p.outline(kBackground);

  machine.showProgress();
  return secondColour;
}

}  // namespace sphera
