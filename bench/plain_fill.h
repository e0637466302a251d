// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The textbook scanline fill, to measure the screen's fill against.
#pragma once

#include <cstdint>

namespace sphera::bench {

// Fills the region of non-border pixels around (x, y) in a w x h picture of
// one byte a pixel. Pixels of the paint colour count as done, so it agrees
// with the screen's fill only on a region that holds no paint to begin with.
void plainFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
               std::uint8_t border);

}  // namespace sphera::bench
