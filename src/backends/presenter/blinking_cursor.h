// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The blinking text cursor of the window and the page: an underline in the
// last scan lines of the cell where typing goes, lit and dark in turn as the
// display adapters of the time showed it. It is drawn over the presented
// picture only, never into the screen's pixels, so snapshots and saved
// pictures never show it.
#pragma once

#include <chrono>
#include <optional>

#include "capture/scaler.h"
#include "platform/screen.h"

namespace sphera {

class BlinkingCursor {
 public:
  using Clock = std::chrono::steady_clock;
  // Lit or dark for 16 frames of a 60 Hz display each: about two blinks a
  // second.
  static constexpr auto kHalfPeriod = std::chrono::microseconds(266'667);

  // Follows the screen's cursor. True when what the window shows must change:
  // the cursor appeared, moved, went, or blinked. A cursor that appears or
  // moves starts lit, so the cell typed into next is seen at once.
  bool follow(const std::optional<Screen::TextCursor>& wanted, Clock::time_point now);

  bool lit() const { return lit_; }

  // Milliseconds until the next blink (at least 1), or -1 without a cursor.
  int msUntilBlink(Clock::time_point now) const;

  // The screen pixels the lit cursor covers: the cell's last two scan lines.
  PixelRect area(const ModeGeometry& geometry) const;

 private:
  std::optional<Screen::TextCursor> at_;
  Clock::time_point since_{};
  bool lit_ = false;
};

}  // namespace sphera
