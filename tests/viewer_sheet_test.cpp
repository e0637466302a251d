// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The thumbnail sheet: cell offsets over a whole viewing and the cell boxes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "test_support.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"

namespace sphera {
namespace {

using testing::sixteenColourProgram;

using testing::TestBackend;

TEST(Sheet, CellOffsetsOverAViewing) {
  const std::vector<float> columns = sixteenColourProgram()
                                         ? std::vector<float>{1, 97, 193, 289, 385, 481}
                                         : std::vector<float>{0, 48, 96, 144, 192, 240};
  const std::vector<float> rows = sixteenColourProgram() ? std::vector<float>{0, 56, 112, 168, 224}
                                                         : std::vector<float>{4, 42, 80, 118};
  const int frames = activeProfile().frameCount;
  ASSERT_EQ(frames, static_cast<int>(columns.size() * rows.size()));

  TestBackend backend;
  Machine machine(backend);
  machine.setMode(activeProfile().screenMode);
  SheetCursor cursor{123, 456};
  startSheet(machine, cursor);
  for (int frame = 0; frame < frames; ++frame) {
    const std::size_t column = frame % 6;
    const std::size_t row = frame / 6;
    // The four-colour sheet starts its first row one column further left.
    const float expectedColumn =
        (!sixteenColourProgram() && row > 0) ? columns[column] + 1 : columns[column];
    EXPECT_EQ(cursor.columnOffset, expectedColumn) << "frame " << frame + 1;
    EXPECT_EQ(cursor.rowOffset, rows[row]) << "frame " << frame + 1;
    advanceSheet(cursor);
  }
  // After the last frame: the start of the row below the sheet.
  EXPECT_EQ(cursor.columnOffset, 1);
  EXPECT_EQ(cursor.rowOffset, sixteenColourProgram() ? 280 : 156);
}

TEST(Sheet, CellBoxes) {
  TestBackend backend;
  Machine machine(backend);
  machine.setMode(activeProfile().screenMode);
  SheetCursor cursor;
  startSheet(machine, cursor);
  const Screen& screen = machine.screen();
  if (sixteenColourProgram()) {
    for (std::uint8_t p : screen.pixels()) ASSERT_EQ(p, 0);
    return;
  }
  // Corners at x = 1, 49, ..., 289 and rows 2-39, 40-77, 78-115, 116-153,
  // all in colour 4 drawn as 3; neighbours share an edge column.
  for (int x : {1, 49, 97, 145, 193, 241, 289}) {
    for (int y : {2, 39, 40, 77, 78, 115, 116, 153})
      EXPECT_EQ(screen.pixel(x, y), 3) << x << "," << y;
  }
  EXPECT_EQ(screen.pixel(20, 2), 3);   // top edge
  EXPECT_EQ(screen.pixel(20, 39), 3);  // bottom edge of the first row
  EXPECT_EQ(screen.pixel(20, 20), 0);  // inside
  EXPECT_EQ(screen.pixel(0, 2), 0);
  EXPECT_EQ(screen.pixel(290, 2), 0);
  EXPECT_EQ(screen.pixel(1, 1), 0);
  EXPECT_EQ(screen.pixel(1, 154), 0);  // nothing below the fourth row
}

}  // namespace
}  // namespace sphera
