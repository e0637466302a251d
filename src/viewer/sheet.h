// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The thumbnail sheet: the cell each frame is drawn into.
#pragma once

#include "viewer/state.h"

namespace sphera {

class Machine;

// Puts the cursor on the first cell and draws the cell boxes where the
// profile has them.
void startSheet(Machine& machine, SheetCursor& cursor);

// Moves to the next cell, wrapping at the end of a row.
void advanceSheet(SheetCursor& cursor);

}  // namespace sphera
