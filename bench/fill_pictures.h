// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures to fill: border pixels on a blank screen and a seed, each shaped
// to find where a fill spends its time (open stretches, many tiny runs,
// ragged borders, long corridors found again and again).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sphera::bench {

// Every picture is drawn in these two colours only, so that any fill of the
// region around the seed paints the same pixels, whatever its rule for
// pixels of the paint colour.
constexpr std::uint8_t kBlank = 0;
constexpr std::uint8_t kBorder = 3;

struct FillPicture {
  std::string name;
  int width = 640;
  int height = 350;
  std::vector<std::uint8_t> pixels;
  int x = 0;
  int y = 0;
};

// All of them, the sixteen-colour screen's size unless the name says
// otherwise.
std::vector<FillPicture> fillPictures();

// Moves the seed to a pixel of the largest blank region.
void seedInLargest(FillPicture& p);

}  // namespace sphera::bench
