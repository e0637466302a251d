// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The schedule of strip frames shown by the window and the page. The
// viewer's playback has no timer of its own: it pastes a frame and polls,
// and the first poll after a paste shows the frame and sleeps until its
// time is up. A key ends the sleep early so that the restart follows at
// once. The clock and the sleep are the caller's, so the schedule can be
// checked without waiting for it.
#pragma once

#include <chrono>
#include <functional>

namespace sphera {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a frame is shown at `framesPerSecond` (at least 1).
  static Clock::duration frameInterval(int framesPerSecond);

  // The next frame starts a schedule of its own (the playback is over).
  void restart() { deadline_ = {}; }

  // Sleeps out the time of the frame pasted at `pasted`: `sleep` is given
  // the time left (it may return early) until none is, or until
  // `interrupted` says a key or a stop came. `now` is the clock.
  void pace(Clock::time_point pasted, Clock::duration interval,
            const std::function<Clock::time_point()>& now,
            const std::function<void(Clock::duration)>& sleep,
            const std::function<bool()>& interrupted);

 private:
  Clock::time_point deadline_{};
};

}  // namespace sphera
