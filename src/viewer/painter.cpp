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

class DiscPainter {
 public:
  DiscPainter(Machine& machine, const DisplayProfile& profile, const ScreenDisc& disc)
      : screen_(machine.screen()),
        disc_(disc),
        outlineRadius_(wholeFrom(long{disc.rs} + 1)),
        seeds_(discSeeds(disc)) {
    if (const std::optional<float> aspect = profile.circleAspect) aspect_ = Real(*aspect);
  }

  void outline(int colour) { screen_.ellipse(disc_.xs, disc_.ys, outlineRadius_, colour, aspect_); }
  void fillFrom(int seed, int paint, int border) {
    screen_.fill(seeds_[seed].x, seeds_[seed].y, paint, border);
  }
  void fillFromAll(int paint, int border) {
    for (int seed = 0; seed < 5; ++seed) fillFrom(seed, paint, border);
  }

 private:
  Screen& screen_;
  const ScreenDisc& disc_;
  Whole outlineRadius_;
  std::array<SeedPoint, 5> seeds_;
  std::optional<Real> aspect_;
};

}  // namespace

std::array<SeedPoint, 5> discSeeds(const ScreenDisc& d) {
  return {{
      {d.xs, d.ys},
      {wholeFrom(long{d.xs} - d.rs + 1), d.ys},
      {wholeFrom(long{d.xs} + d.rs - 1), d.ys},
      {d.xs, wholeFrom(long{d.ys} - d.ry + 1)},
      {d.xs, wholeFrom(long{d.ys} + d.ry - 1)},
  }};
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
