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
constexpr float kBoxLeft = 1.0F;
constexpr float kBoxTop = 2.0F;
constexpr float kBoxPitch = 48.0F;
constexpr float kBoxRowPitch = 38.0F;
constexpr float kBoxRowEnd = 286.0F;
constexpr int kBoxWidth = 48;
constexpr int kBoxHeight = 37;

struct BoxCorner {
  float x = kBoxLeft;
  float y = kBoxTop;
};

void advanceBox(BoxCorner& corner) {
  corner.x = store(Real(corner.x) + Real(kBoxPitch));
  if (corner.x >= kBoxRowEnd) {
    corner.x = kBoxLeft;
    corner.y = store(Real(corner.y) + Real(kBoxRowPitch));
  }
}

void drawCellBoxes(Machine& machine, Whole frameCount) {
  BoxCorner corner;
  for (int i = 1; i <= frameCount; ++i) {
    // Colour 4 is beyond the four-colour palette and draws as its highest.
    machine.screen().box(roundWhole(Real(corner.x)), roundWhole(Real(corner.y)),
                         roundWhole(Real(corner.x) + kBoxWidth),
                         roundWhole(Real(corner.y) + kBoxHeight), 4);
    machine.showProgress();
    advanceBox(corner);
  }
}

}  // namespace

void startSheet(Machine& machine, const DisplayProfile& profile, SheetCursor& cursor) {
  cursor.columnOffset = profile.cellColumnStart;
  cursor.rowOffset = profile.cellRowStart;
  if (profile.drawCellBoxes) drawCellBoxes(machine, profile.frameCount);
}

void advanceSheet(const DisplayProfile& profile, SheetCursor& cursor) {
  cursor.columnOffset = store(Real(cursor.columnOffset) + Real(profile.cellColumnPitch));
  if (cursor.columnOffset >= profile.cellColumnLimit) {
    cursor.columnOffset = profile.cellColumnRestart;
    cursor.rowOffset = store(Real(cursor.rowOffset) + Real(profile.cellRowPitch));
  }
}

SheetCell sheetCell(const DisplayProfile& profile, int index) {
  if (profile.drawCellBoxes) {
    BoxCorner corner;
    for (int i = 0; i < index; ++i) advanceBox(corner);
    return {static_cast<int>(corner.x) + 1, static_cast<int>(corner.y) + 1, kBoxWidth - 1,
            kBoxHeight - 1};
  }
  SheetCursor cursor{profile.cellColumnStart, profile.cellRowStart};
  for (int i = 0; i < index; ++i) advanceSheet(profile, cursor);
  return {static_cast<int>(cursor.columnOffset), static_cast<int>(cursor.rowOffset),
          static_cast<int>(profile.cellColumnPitch), static_cast<int>(profile.cellRowPitch)};
}

}  // namespace sphera
