// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/presenter/frame_pacer.h"

#include <algorithm>

namespace sphera {

FramePacer::Clock::duration FramePacer::frameInterval(int framesPerSecond) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
         std::max(framesPerSecond, 1);
}

void FramePacer::pace(Clock::time_point pasted, Clock::duration interval,
                      const std::function<Clock::time_point()>& now,
                      const std::function<void(Clock::duration)>& sleep,
                      const std::function<bool()>& interrupted) {
  const Clock::time_point start = now();
  deadline_ += interval;
  // A playback's first frame, or far behind (a slow present, a dragged
  // window, a hidden tab): start the schedule again from this frame, which
  // gets its full time from its paste, rather than rush frames to catch up.
  if (deadline_ < start - interval || deadline_ > start + interval) deadline_ = pasted + interval;
  for (;;) {
    const Clock::duration left = deadline_ - now();
    if (left <= Clock::duration::zero() || interrupted()) break;
    sleep(left);
  }
}

}  // namespace sphera
