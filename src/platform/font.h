// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The screen's text font: one bitmap glyph for each printable ASCII
// character, in two designs of their own, one for the 8x8 cells of the
// four-colour mode and one for the 8x14 cells of the sixteen-colour mode.
#pragma once

#include <cstdint>
#include <span>

namespace sphera {

// The glyph's pixel rows, top first, one byte a row with bit 7 the leftmost
// pixel. `cellHeight` 14 gives the tall design, anything else the 8-row one.
// Characters outside 32..126 are blank.
std::span<const std::uint8_t> glyphRows(char c, int cellHeight);

}  // namespace sphera
