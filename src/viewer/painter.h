// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The atom disc painter: a filled disc of the atom's colour with a rim of
// background colour, painted over whatever lies beneath.
#pragma once

#include <array>

#include "platform/numbers.h"
#include "viewer/geometry.h"

namespace sphera {

class Machine;

struct SeedPoint {
  Whole x = 0;
  Whole y = 0;
};

// The fill seeds, in the order the passes use them: the centre (0), then
// left, right, above and below (1 to 4), one pixel inside the disc's radii.
// "Overflow" when a seed lies beyond the whole-number range.
SeedPoint discSeed(const ScreenDisc& disc, int which);
std::array<SeedPoint, 5> discSeeds(const ScreenDisc& disc);

// Paints one disc. Returns the rim colour its middle passes used, which the
// program keeps as its second colour.
Whole paintDisc(Machine& machine, const DisplayProfile& profile, const ScreenDisc& disc);

}  // namespace sphera
