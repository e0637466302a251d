// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The sharp enlargement of the screen, region by region.
#include "capture/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sphera {
namespace {

// Draws an indexed screen as a larger picture of 32-bit colours, one rectangle at a time.
// configure() must come first: it builds a table per axis that gives, for each picture pixel, the
// two source pixels it lies between and their mix. pictureArea() searches those tables to turn a
// source rectangle, such as one from changedArea(), into the picture pixels it touches, and
// render() draws these by blending along each row and then between two rows. The constant caps the
// whole multiple by which taps() enlarges a source pixel.
constexpr int kMaxMultiple = 8;

// Red and blue are mixed in one multiplication, as the empty byte between them takes blue's
// fraction bits, which the mask then drops. The weights add up to 256, so the largest sum,
// 0xFF00FF * 256, still fits 32 bits. Black and 0xFFFFFF at weight 128 give 0x7F7F7F, rounded
// down.
std::uint32_t blend(std::uint32_t p, std::uint32_t q, int weight) {
  if (weight == 0 || p == q) return p;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t redBlue = ((p & 0xFF00FF) * (256 - w) + (q & 0xFF00FF) * w) >> 8;
  const std::uint32_t green = ((p & 0x00FF00) * (256 - w) + (q & 0x00FF00) * w) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}

}  // namespace

std::vector<SharpScaler::Tap> SharpScaler::taps(int source, int picture) {
  // The quotient is rounded up, so up to the cap the enlarged image is no smaller than the
  // picture. For 320 source pixels on 1000 the multiple is 4 and the enlarged width 1280. The
  // source size is a divisor and must not be 0.
  const int multiple = std::clamp((picture + source - 1) / source, 1, kMaxMultiple);
  const int enlarged = source * multiple;
  std::vector<Tap> out;
  out.reserve(static_cast<std::size_t>(picture));
  for (int o = 0; o < picture; ++o) {
    // Centre of the picture pixel in the enlarged image's pixel units.
    const double u = (o + 0.5) * enlarged / picture - 0.5;
    int i = static_cast<int>(std::floor(u));
    double fraction = u - i;
    // Past the cap the enlarged image is smaller than the picture, so the outermost centres fall
    // beyond its edge pixels' centres. They take the edge pixel unblended.
    if (i < 0) {
      i = 0;
      fraction = 0;
    } else if (i >= enlarged - 1) {
      i = enlarged - 1;
      fraction = 0;
    }
    const int a = i / multiple;
    const int b = std::min(i + 1, enlarged - 1) / multiple;
    // Two enlarged pixels of the same block need no blend. With 320 on 1000, picture pixel 2 lies
    // at 2.7, inside block 0, and gets weight 0; pixel 3 lies at 3.98, between blocks 0 and 1, and
    // gets weight 251. Rounding can give a full 256, which blend() turns into exactly the second
    // colour.
    out.push_back({a, b, a == b ? 0 : static_cast<int>(std::lround(fraction * 256))});
  }
  return out;
}

void SharpScaler::configure(int sourceWidth, int sourceHeight, int pictureWidth,
                            int pictureHeight) {
  sourceWidth_ = sourceWidth;
  columns_ = taps(sourceWidth, pictureWidth);
  rows_ = taps(sourceHeight, pictureHeight);
  upper_.assign(columns_.size(), 0);
  lower_.assign(columns_.size(), 0);
}

// Both ends are inclusive, and the search relies on a and b never falling along the table. When
// shrinking, a source pixel may touch no tap: 4 pixels on 1 leave the single tap 1 to 2, so source
// pixel 0 gives {0, -1}, which pictureArea() turns into width 0.
std::pair<int, int> SharpScaler::span(const std::vector<Tap>& taps, int first, int last) {
  int from = 0;
  while (from < static_cast<int>(taps.size()) && taps[from].b < first) ++from;
  int to = static_cast<int>(taps.size()) - 1;
  while (to >= from && taps[to].a > last) --to;
  return {from, to};
}

PixelRect SharpScaler::pictureArea(const PixelRect& source) const {
  if (source.empty()) return {};
  const auto [x0, x1] = span(columns_, source.x, source.x + source.width - 1);
  const auto [y0, y1] = span(rows_, source.y, source.y + source.height - 1);
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void SharpScaler::scaleRow(std::span<const std::uint8_t> sourceRow,
                           const std::array<std::uint32_t, 256>& colours, const PixelRect& area,
                           std::uint32_t* line) const {
  for (int x = area.x; x < area.x + area.width; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    line[x] = blend(colours[sourceRow[tap.a]], colours[sourceRow[tap.b]], tap.weight);
  }
}

void SharpScaler::render(std::span<const std::uint8_t> source,
                         const std::array<std::uint32_t, 256>& colours, const PixelRect& area,
                         std::uint32_t* out, int pitch) {
  const auto sourceRow = [&](int y) {
    return source.subspan(static_cast<std::size_t>(y) * sourceWidth_,
                          static_cast<std::size_t>(sourceWidth_));
  };
  // The kept lines are valid for this call only, since the next may bring other pixels, colours or
  // columns; -1 matches no source row.
  int upperRow = -1;
  int lowerRow = -1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    const Tap& tap = rows_[static_cast<std::size_t>(y)];
    // Most picture rows repeat the row above: the lines are kept.
    if (tap.a != upperRow) {
      if (tap.a == lowerRow) {
        // Going down, the old lower row often becomes the upper one, so the buffers change places
        // instead of being scaled again. The lower buffer then holds the old upper row and must be
        // marked as unknown.
        std::swap(upper_, lower_);
        lowerRow = -1;
      } else {
        scaleRow(sourceRow(tap.a), colours, area, upper_.data());
      }
      upperRow = tap.a;
    }
    std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * pitch;
    if (tap.weight == 0) {
      std::memcpy(target + area.x, upper_.data() + area.x,
                  static_cast<std::size_t>(area.width) * sizeof(std::uint32_t));
      continue;
    }
    if (tap.b != lowerRow) {
      scaleRow(sourceRow(tap.b), colours, area, lower_.data());
      lowerRow = tap.b;
    }
    for (int x = area.x; x < area.x + area.width; ++x) {
      target[x] = blend(upper_[static_cast<std::size_t>(x)], lower_[static_cast<std::size_t>(x)],
                        tap.weight);
    }
  }
}

PixelRect changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width) {
  // An empty rectangle is also the answer when the sizes differ, so it does not prove that the
  // screens are equal.
  if (width <= 0 || before.size() != after.size()) return {};
  const int height = static_cast<int>(after.size()) / width;
  int left = width;
  int right = -1;
  int top = -1;
  int bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* a = before.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* b = after.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    // Neither scan needs a bound, because memcmp has just found a difference in this row.
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = width - 1;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  // Differences at (2, 1) and (5, 3) alone give {2, 1, 4, 3}.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace sphera
