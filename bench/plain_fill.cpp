// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The segment-stack fill as the textbooks give it: each segment holds the
// extent of the run it was found from, so that run's row is looked at only
// beyond it. Run ends are found with memrchr and memchr, runs painted with
// memset, and the pixels between runs stepped over one by one.
#include "plain_fill.h"

#include <cstring>
#include <vector>

namespace sphera::bench {

void plainFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
               std::uint8_t border) {
  const auto inside = [&](const std::uint8_t* line, int at) {
    return line[at] != border && line[at] != paint;
  };
  if (x < 0 || y < 0 || x >= w || y >= h || !inside(pixels + static_cast<long>(y) * w, x)) return;
  // Row y is to be looked at over xl..xr; the run found it from row y - dy.
  struct Segment {
    int y;
    int xl;
    int xr;
    int dy;
  };
  std::vector<Segment> stack = {{y + 1, x, x, 1}, {y, x, x, -1}};
  while (!stack.empty()) {
    const Segment s = stack.back();
    stack.pop_back();
    if (s.y < 0 || s.y >= h) continue;
    std::uint8_t* const line = pixels + static_cast<long>(s.y) * w;
    int at = s.xl;
    while (at <= s.xr && !inside(line, at)) ++at;
    while (at <= s.xr) {
      int l = at;
      if (at == s.xl) {
        const void* b = memrchr(line, border, static_cast<std::size_t>(at));
        l = b ? static_cast<int>(static_cast<const std::uint8_t*>(b) - line) + 1 : 0;
      }
      const void* b = std::memchr(line + at, border, static_cast<std::size_t>(w - at));
      const int r = b ? static_cast<int>(static_cast<const std::uint8_t*>(b) - line) - 1 : w - 1;
      std::memset(line + l, paint, static_cast<std::size_t>(r - l + 1));
      stack.push_back({s.y + s.dy, l, r, s.dy});
      if (l < s.xl) stack.push_back({s.y - s.dy, l, s.xl - 1, -s.dy});
      if (r > s.xr) stack.push_back({s.y - s.dy, s.xr + 1, r, -s.dy});
      at = r + 2;
      while (at <= s.xr && !inside(line, at)) ++at;
    }
  }
}

}  // namespace sphera::bench
