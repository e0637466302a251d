// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The progress line, redrawn at most ten times a second.
#include "snap/batch_progress.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

namespace sphera::snap {

namespace {

// Rounding comes before the split, so 59.6 seconds give 1:00 and not 0:60. Hours are not split
// off: 3725 seconds give 62:05.
std::string clockTime(double seconds) {
  const long whole = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

BatchProgress::BatchProgress(std::ostream& err)
    : err_(err), shown_(&err == &std::cerr && ::isatty(STDERR_FILENO) == 1) {}

void BatchProgress::show(std::uint64_t done, std::uint64_t failed) {
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  // A call within the tenth of a second is dropped, not put off, so the line can lag behind the
  // counts until a later call.
  if (now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = "sphera-snap: " + std::to_string(done);
  if (total_ > 0) line += " of " + std::to_string(total_);
  line += " done";
  if (failed > 0) line += ", " + std::to_string(failed) + " failed";
  char figures[64];
  std::snprintf(figures, sizeof figures, ", %.1f a second", rate);
  line += figures;
  // Without a total there is no time left to tell, and the test also keeps the unsigned
  // subtraction from wrapping. With 40 of 100 done in 20 seconds the rate is 2, so 0:30 is left.
  if (total_ > done && rate > 0)
    line += ", " + clockTime(static_cast<double>(total_ - done) / rate) + " left";
  // Cleared to the line's end: the line before may have been longer.
  err_ << "\r" << line << "\x1b[K" << std::flush;
  drawnLine_ = true;
}

// Writes nothing unless a line stands, so a second call, or one where nothing was shown, leaves
// the stream untouched.
void BatchProgress::clear() {
  if (!drawnLine_) return;
  err_ << "\r\x1b[K" << std::flush;
  drawnLine_ = false;
}

}  // namespace sphera::snap
