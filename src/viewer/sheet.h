// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The thumbnail sheet: the cell each frame is drawn into.
#pragma once

#include "viewer/state.h"

namespace sphera {

class Machine;
struct DisplayProfile;

// Puts the cursor on the first cell and draws the cell boxes where the
// profile has them.
void startSheet(Machine& machine, const DisplayProfile& profile, SheetCursor& cursor);

// Moves to the next cell, wrapping at the end of a row.
void advanceSheet(const DisplayProfile& profile, SheetCursor& cursor);

// One frame's picture on the finished sheet, in screen pixels.
struct SheetCell {
  int x;
  int y;
  int width;
  int height;
};

// Where frame `index` (from 0) shows on the finished sheet. On a sheet with
// boxes it is a box's inside: the boxes keep one grid for every row, while
// the pictures' first row sits a column further left. Without boxes it is
// the cell the cursor gives the frame, a whole pitch wide and high.
SheetCell sheetCell(const DisplayProfile& profile, int index);

}  // namespace sphera
