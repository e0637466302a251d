// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The text cursor of the window and the page: when it blinks and where it
// is drawn.
#include "backends/presenter/blinking_cursor.h"

#include <gtest/gtest.h>

namespace sphera {
namespace {

using Clock = BlinkingCursor::Clock;

TEST(BlinkingCursor, LitOnArrivalThenBlinksAboutTwiceASecondAndGoesWithItsLine) {
  BlinkingCursor cursor;
  const Clock::time_point start{};
  const Screen::TextCursor cell{16, 31};
  EXPECT_FALSE(cursor.follow(std::nullopt, start)) << "no cursor, nothing to show";
  EXPECT_EQ(cursor.msUntilBlink(start), -1) << "nothing to wake for";

  EXPECT_TRUE(cursor.follow(cell, start));
  EXPECT_TRUE(cursor.lit());
  EXPECT_FALSE(cursor.follow(cell, start + std::chrono::milliseconds(266)));
  EXPECT_EQ(cursor.msUntilBlink(start + std::chrono::milliseconds(200)), 67);
  // Lit and dark in turn, one blink about every half second.
  int changes = 0;
  for (int ms = 0; ms <= 1000; ms += 10) {
    changes += cursor.follow(cell, start + std::chrono::milliseconds(ms)) ? 1 : 0;
  }
  EXPECT_EQ(changes, 3);  // dark at 267, lit at 534, dark at 800

  // Moving (a key typed) shows it lit at once and starts the count again.
  const Clock::time_point typed = start + std::chrono::milliseconds(1010);
  EXPECT_TRUE(cursor.follow(Screen::TextCursor{16, 32}, typed));
  EXPECT_TRUE(cursor.lit());
  EXPECT_EQ(cursor.msUntilBlink(typed), 267);

  EXPECT_TRUE(cursor.follow(std::nullopt, typed));
  EXPECT_FALSE(cursor.lit());
}

TEST(BlinkingCursor, CoversTheCellsLastTwoScanLines) {
  BlinkingCursor cursor;
  cursor.follow(Screen::TextCursor{2, 3}, Clock::time_point{});
  const struct {
    ScreenMode mode;
    int x, y, width, height;
  } cases[] = {
      {ScreenMode::Cga320x200, 16, 14, 8, 2},  // 8x8 cells
      {ScreenMode::Ega640x350, 16, 26, 8, 2},  // 8x14 cells
  };
  for (const auto& c : cases) {
    Screen screen;
    screen.setMode(c.mode);
    const PixelRect area = cursor.area(screen.geometry());
    EXPECT_EQ(area.x, c.x);
    EXPECT_EQ(area.y, c.y);
    EXPECT_EQ(area.width, c.width);
    EXPECT_EQ(area.height, c.height);
  }
}

}  // namespace
}  // namespace sphera
