// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The segment-stack fill as the textbooks give it: each segment holds the
// extent of the run it was found from, so that run's row is looked at only
// beyond it. The pixels between runs are stepped over one by one.
#include "plain_fill.h"

#include <cstring>
#include <vector>

namespace sphera::bench {
namespace {

// Row y is to be looked at over xl..xr; the run found it from row y - dy.
struct Segment {
  int y;
  int xl;
  int xr;
  int dy;
};

// The fill, with the run's left end (found from `at` leftwards), its right
// end and its painting given by `Row`.
template <typename Row>
void segmentFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
                 std::uint8_t border) {
  const auto inside = [&](const std::uint8_t* line, int at) {
    return line[at] != border && line[at] != paint;
  };
  if (x < 0 || y < 0 || x >= w || y >= h || !inside(pixels + static_cast<long>(y) * w, x)) return;
  std::vector<Segment> stack = {{y + 1, x, x, 1}, {y, x, x, -1}};
  while (!stack.empty()) {
    const Segment s = stack.back();
    stack.pop_back();
    if (s.y < 0 || s.y >= h) continue;
    std::uint8_t* const line = pixels + static_cast<long>(s.y) * w;
    int at = s.xl;
    while (at <= s.xr && !inside(line, at)) ++at;
    while (at <= s.xr) {
      const int l = at == s.xl ? Row::left(line, at, border) : at;
      const int r = Row::right(line, at, w, border);
      Row::paint(line + l, r - l + 1, paint);
      stack.push_back({s.y + s.dy, l, r, s.dy});
      if (l < s.xl) stack.push_back({s.y - s.dy, l, s.xl - 1, -s.dy});
      if (r > s.xr) stack.push_back({s.y - s.dy, s.xr + 1, r, -s.dy});
      at = r + 2;
      while (at <= s.xr && !inside(line, at)) ++at;
    }
  }
}

struct PixelRow {
  static int left(const std::uint8_t* line, int at, std::uint8_t border) {
    while (at > 0 && line[at - 1] != border) --at;
    return at;
  }
  static int right(const std::uint8_t* line, int at, int w, std::uint8_t border) {
    while (at + 1 < w && line[at + 1] != border) ++at;
    return at;
  }
  static void paint(std::uint8_t* first, int n, std::uint8_t paint) {
    for (int i = 0; i < n; ++i) first[i] = paint;
  }
};

struct LibraryRow {
  static int left(const std::uint8_t* line, int at, std::uint8_t border) {
    const void* b = memrchr(line, border, static_cast<std::size_t>(at));
    return b ? static_cast<int>(static_cast<const std::uint8_t*>(b) - line) + 1 : 0;
  }
  static int right(const std::uint8_t* line, int at, int w, std::uint8_t border) {
    const void* b = std::memchr(line + at, border, static_cast<std::size_t>(w - at));
    return b ? static_cast<int>(static_cast<const std::uint8_t*>(b) - line) - 1 : w - 1;
  }
  static void paint(std::uint8_t* first, int n, std::uint8_t paint) {
    std::memset(first, paint, static_cast<std::size_t>(n));
  }
};

}  // namespace

void plainFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
               std::uint8_t border) {
  segmentFill<PixelRow>(pixels, w, h, x, y, paint, border);
}

void memchrFill(std::uint8_t* pixels, int w, int h, int x, int y, std::uint8_t paint,
                std::uint8_t border) {
  segmentFill<LibraryRow>(pixels, w, h, x, y, paint, border);
}

}  // namespace sphera::bench
