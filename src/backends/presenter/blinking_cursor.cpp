// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/presenter/blinking_cursor.h"

namespace sphera {

// Derives the cursor's phase from the time since it last appeared or moved, so no timer runs; the
// place and start time kept here serve the other methods.
bool BlinkingCursor::follow(const std::optional<Screen::TextCursor>& wanted,
                            Clock::time_point now) {
  const bool moved = wanted.has_value() != at_.has_value() ||
                     (wanted && (wanted->row != at_->row || wanted->column != at_->column));
  if (moved) {
    at_ = wanted;
    since_ = now;
    lit_ = at_.has_value();
    return true;
  }
  if (!at_) return false;
  // Even half periods are lit: 300 ms gives 1, dark; 600 ms gives 2, lit again.
  const bool lit = ((now - since_) / kHalfPeriod) % 2 == 0;
  if (lit == lit_) return false;
  lit_ = lit;
  return true;
}

int BlinkingCursor::msUntilBlink(Clock::time_point now) const {
  if (!at_) return -1;
  const auto into = (now - since_) % kHalfPeriod;
  // Rounded up, so that a caller sleeping this long does not wake just before the blink.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(kHalfPeriod - into);
  return left.count() < 1 ? 1 : static_cast<int>(left.count());
}

PixelRect BlinkingCursor::area(const ModeGeometry& geometry) const {
  if (!at_) return {};
  constexpr int kScanLines = 2;
  return {(at_->column - 1) * geometry.cellWidth,
          (at_->row - 1) * geometry.cellHeight + geometry.cellHeight - kScanLines,
          geometry.cellWidth, kScanLines};
}

}  // namespace sphera
