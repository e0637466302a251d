// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The textbook scanline fills, to measure the screen's fill against.
#pragma once

#include <cstdint>

namespace sphera::bench {

// Both fill the region of non-border pixels around (x, y) in a w x h picture
// of one byte a pixel. Pixels of the paint colour count as done, so they
// agree with the screen's fill only on a region that holds no paint to begin
// with.

// Pixel by pixel: every run's ends found, and every run painted, one pixel
// at a time.
void plainFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
               std::uint8_t border);

// The same segments, with run ends found by memrchr and memchr and runs
// painted by memset.
void memchrFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
                std::uint8_t border);

}  // namespace sphera::bench
