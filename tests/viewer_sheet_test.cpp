// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The thumbnail sheet: cell offsets over a whole viewing and the cell boxes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "test_support.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"
#include "viewer_support.h"

namespace sphera {
namespace {

using testing::TestBackend;

class Sheet : public testing::EachProgram {};

TEST_P(Sheet, CellOffsetsOverAViewing) {
  const std::vector<float> columns = sixteenColours()
                                         ? std::vector<float>{1, 97, 193, 289, 385, 481}
                                         : std::vector<float>{0, 48, 96, 144, 192, 240};
  const std::vector<float> rows = sixteenColours() ? std::vector<float>{0, 56, 112, 168, 224}
                                                   : std::vector<float>{4, 42, 80, 118};
  const int frames = profile().frameCount;
  ASSERT_EQ(frames, static_cast<int>(columns.size() * rows.size()));

  TestBackend backend;
  Machine machine(backend);
  machine.setMode(profile().screenMode);
  SheetCursor cursor{123, 456};
  startSheet(machine, profile(), cursor);
  for (int frame = 0; frame < frames; ++frame) {
    const std::size_t column = frame % 6;
    const std::size_t row = frame / 6;
    // The four-colour sheet starts its first row one column further left.
    const float expectedColumn =
        (!sixteenColours() && row > 0) ? columns[column] + 1 : columns[column];
    EXPECT_EQ(cursor.columnOffset, expectedColumn) << "frame " << frame + 1;
    EXPECT_EQ(cursor.rowOffset, rows[row]) << "frame " << frame + 1;
    advanceSheet(profile(), cursor);
  }
  // After the last frame: the start of the row below the sheet.
  EXPECT_EQ(cursor.columnOffset, 1);
  EXPECT_EQ(cursor.rowOffset, sixteenColours() ? 280 : 156);
}

TEST_P(Sheet, CellBoxes) {
  TestBackend backend;
  Machine machine(backend);
  machine.setMode(profile().screenMode);
  SheetCursor cursor;
  startSheet(machine, profile(), cursor);
  const Screen& screen = machine.screen();
  if (sixteenColours()) {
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

// The pictures as the finished sheet shows them: on the four-colour sheet
// each is a box's inside, its frame all around it; on the sixteen-colour
// sheet each is the cell the cursor gave its frame.
TEST_P(Sheet, WhereEachFrameShowsOnTheFinishedSheet) {
  struct Case {
    int index;
    SheetCell four, sixteen;
  } cases[] = {
      {0, {2, 3, 47, 36}, {1, 0, 96, 56}},          {5, {242, 3, 47, 36}, {481, 0, 96, 56}},
      {6, {2, 41, 47, 36}, {1, 56, 96, 56}},        {9, {146, 41, 47, 36}, {289, 56, 96, 56}},
      {23, {242, 117, 47, 36}, {481, 168, 96, 56}}, {29, {0, 0, 0, 0}, {481, 224, 96, 56}},
  };
  TestBackend backend;
  Machine machine(backend);
  machine.setMode(profile().screenMode);
  SheetCursor cursor;
  startSheet(machine, profile(), cursor);
  const Screen& screen = machine.screen();
  for (const Case& c : cases) {
    if (c.index >= profile().frameCount) continue;
    const SheetCell want = sixteenColours() ? c.sixteen : c.four;
    const SheetCell got = sheetCell(profile(), c.index);
    EXPECT_EQ(got.x, want.x) << c.index;
    EXPECT_EQ(got.y, want.y) << c.index;
    EXPECT_EQ(got.width, want.width) << c.index;
    EXPECT_EQ(got.height, want.height) << c.index;
    if (sixteenColours()) continue;
    for (int x = got.x - 1; x <= got.x + got.width; ++x) {
      EXPECT_EQ(screen.pixel(x, got.y - 1), 3) << c.index << " above, x " << x;
      EXPECT_EQ(screen.pixel(x, got.y + got.height), 3) << c.index << " below, x " << x;
    }
    for (int y = got.y; y < got.y + got.height; ++y) {
      EXPECT_EQ(screen.pixel(got.x - 1, y), 3) << c.index << " left, y " << y;
      EXPECT_EQ(screen.pixel(got.x, y), 0) << c.index << " inside, y " << y;
      EXPECT_EQ(screen.pixel(got.x + got.width, y), 3) << c.index << " right, y " << y;
    }
  }
}

SPHERA_FOR_BOTH_PROGRAMS(Sheet);

}  // namespace
}  // namespace sphera
