// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The line that shows a long run going on, for a terminal only: molecules
// done, the rate, and once every input is read the time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>

namespace sphera::snap {

class BatchProgress {
 public:
  // Shown on `err` only when it is standard error and that is a terminal.
  explicit BatchProgress(std::ostream& err);
  void show(std::uint64_t done, std::uint64_t failed);
  // Every molecule is read: the total is known from now on.
  void total(std::uint64_t total) { total_ = total; }
  // Takes the line away, before the run's last words.
  void clear();

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  bool shown_;
  bool drawnLine_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_{};
  std::uint64_t total_ = 0;
};

}  // namespace sphera::snap
