// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/playback.h"

#include "platform/machine.h"
#include "viewer/profile.h"

namespace sphera {
namespace {

// 901 four-byte elements: enough for the largest cell either program reads back.
constexpr std::size_t kBlockBufferBytes = 3604;

bool rowEnds(const DisplayProfile& profile, float x) {
  return profile.captureRowEndRule == RowEndRule::AtLeast ? x >= profile.captureRowEnd
                                                          : x == profile.captureRowEnd;
}

}  // namespace

void runPlayback(Machine& machine, const DisplayProfile& profile, StripState& strip) {
  Screen& screen = machine.screen();
  BlockBuffer buffer(kBlockBufferBytes);

  strip.dx = 1;
  strip.px = 1;
  for (;;) {
    strip.x = profile.captureStart.x;
    strip.y = profile.captureStart.y;
    for (strip.k = 1; strip.k <= profile.frameCount; ++strip.k) {
      const Real x = strip.x;
      const Real y = strip.y;
      screen.capture(roundWhole(x + profile.captureBlockFrom.x),
                     roundWhole(y + profile.captureBlockFrom.y),
                     roundWhole(x + profile.captureBlockTo.x),
                     roundWhole(y + profile.captureBlockTo.y), buffer);

      strip.px = store(Real(strip.px) + strip.dx);
      // Stepping back after a turn lands on the position just drawn, so each
      // end position is shown twice.
      if (Real(strip.px) + profile.cellColumnPitch >= profile.stripRightEdge) {
        strip.dx = -strip.dx;
        strip.px = store(Real(strip.px) + strip.dx);
      }
      if (strip.px <= 1.0F) {
        strip.dx = -strip.dx;
        strip.px = store(Real(strip.px) + strip.dx);
      }
      screen.paste(roundWhole(strip.px), roundWhole(profile.stripTop), buffer);

      strip.x = store(Real(strip.x) + profile.cellColumnPitch);
      if (rowEnds(profile, strip.x)) {
        strip.x = 1;
        strip.y = store(Real(strip.y) + profile.cellRowPitch);
      }

      // There is no timer: the polls are what the animation's pace was.
      for (strip.w = 1; strip.w <= profile.keyPollsPerFrame; strip.w = store(Real(strip.w) + 1)) {
        if (machine.keyboard().poll()) return;
      }
    }
  }
}

}  // namespace sphera
