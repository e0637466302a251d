// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The thumbnail sheet: where each frame's cell lies, and the boxes that
// frame the cells on the four-colour screen.
#include "viewer/sheet.h"

#include "platform/machine.h"
#include "viewer/profile.h"

namespace sphera {
namespace {

// The boxes sit on a grid of their own: every row starts at x = 1, while the
// first row of pictures starts one column further left on this screen.
void drawCellBoxes(Machine& machine, Whole frameCount) {
  float x = 1.0F;
  float y = 2.0F;
  for (int i = 1; i <= frameCount; ++i) {
    // Colour 4 is beyond the four-colour palette and draws as its highest.
    machine.screen().box(roundWhole(Real(x)), roundWhole(Real(y)), roundWhole(Real(x) + 48.0L),
                         roundWhole(Real(y) + 37.0L), 4);
    machine.showProgress();
    x = store(Real(x) + 48.0L);
    if (x >= 286.0F) {
      x = 1.0F;
      y = store(Real(y) + 38.0L);
    }
  }
}

}  // namespace

void startSheet(Machine& machine, SheetCursor& cursor) {
  const DisplayProfile& profile = activeProfile();
  cursor.columnOffset = profile.cellColumnStart;
  cursor.rowOffset = profile.cellRowStart;
  if (profile.drawCellBoxes) drawCellBoxes(machine, profile.frameCount);
}

void advanceSheet(SheetCursor& cursor) {
  const DisplayProfile& profile = activeProfile();
  cursor.columnOffset = store(Real(cursor.columnOffset) + Real(profile.cellColumnPitch));
  if (cursor.columnOffset >= profile.cellColumnLimit) {
    cursor.columnOffset = profile.cellColumnRestart;
    cursor.rowOffset = store(Real(cursor.rowOffset) + Real(profile.cellRowPitch));
  }
}

}  // namespace sphera
