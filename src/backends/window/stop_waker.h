// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Turns a stop signal into an SDL event, so a wait for events ends at once
// rather than at its next timeout: the signal handler writes to a pipe, and
// a thread of its own, woken by that, pushes the event.
#pragma once

#include <array>
#include <atomic>
#include <thread>

namespace sphera {

class StopWaker {
 public:
  StopWaker();
  StopWaker(const StopWaker&) = delete;
  StopWaker& operator=(const StopWaker&) = delete;
  ~StopWaker();

 private:
  void run();

  std::array<int, 2> fds_{-1, -1};
  std::atomic<bool> closing_{false};
  std::thread thread_;
};

}  // namespace sphera
