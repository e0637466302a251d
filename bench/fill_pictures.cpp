// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "fill_pictures.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>

namespace sphera::bench {
namespace {

FillPicture blank(std::string name, int width = 640, int height = 350) {
  FillPicture p;
  p.name = std::move(name);
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<std::size_t>(width) * height, kBlank);
  return p;
}

template <typename IsBorder>
FillPicture drawn(std::string name, IsBorder isBorder) {
  FillPicture p = blank(std::move(name));
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (isBorder(x, y)) p.pixels[static_cast<std::size_t>(y) * p.width + x] = kBorder;
    }
  }
  return p;
}

// A square spiral wall right of column `from`, its laps `corridor` + 1
// apart: one corridor that winds from the edge to the middle, every run of
// it found from one other.
FillPicture spiral(std::string name, int corridor, int from = 0) {
  FillPicture p = blank(std::move(name));
  const int step = corridor + 1;
  int left = from;
  int top = 0;
  int right = p.width - 1;
  int bottom = p.height - 1;
  int x = from;
  int y = 0;
  const auto wallTo = [&](int toX, int toY) {
    for (;;) {
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = kBorder;
      if (x == toX && y == toY) return;
      x += (toX > x) - (toX < x);
      y += (toY > y) - (toY < y);
    }
  };
  while (left <= right && top <= bottom) {
    wallTo(right, top);
    top += step;
    if (top > bottom) break;
    wallTo(right, bottom);
    right -= step;
    if (left > right) break;
    wallTo(left, bottom);
    bottom -= step;
    if (top > bottom) break;
    wallTo(left, top);
    left += step;
  }
  seedInLargest(p);
  return p;
}

}  // namespace

void seedInLargest(FillPicture& p) {
  const auto n = static_cast<int>(p.pixels.size());
  std::vector<int> label(p.pixels.size(), -1);
  std::vector<int> stack;
  int best = 0;
  for (int start = 0, region = 0; start < n; ++start) {
    if (p.pixels[start] == kBorder || label[start] >= 0) continue;
    int size = 0;
    stack.push_back(start);
    label[start] = region;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      ++size;
      const int x = at % p.width;
      const int y = at / p.width;
      for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
        const int next = ny * p.width + nx;
        if (p.pixels[next] == kBorder || label[next] >= 0) continue;
        label[next] = region;
        stack.push_back(next);
      }
    }
    if (size > best) {
      best = size;
      p.x = start % p.width;
      p.y = start / p.width;
    }
    ++region;
  }
}

std::vector<FillPicture> fillPictures() {
  std::vector<FillPicture> all;
  // The whole screen, both sizes: what the memory allows.
  all.push_back(blank("whole"));
  all.back().x = 320;
  all.back().y = 175;
  all.push_back(blank("whole 320x200", 320, 200));
  all.back().x = 160;
  all.back().y = 100;

  // A lattice of one-pixel border dots, every `s` pixels both ways: at 2
  // every other row is runs of one pixel, each leading to the open rows.
  for (int s : {2, 3, 4, 8}) {
    all.push_back(drawn("dots " + std::to_string(s),
                        [s](int x, int y) { return x % s == s - 1 && y % s == s - 1; }));
  }
  // The same, every other row shifted by half a step.
  all.push_back(drawn("dots 4, staggered", [](int x, int y) {
    return y % 2 == 1 && (x + (y % 4 == 1 ? 0 : 2)) % 4 == 3;
  }));

  // Border lines on every other row, each with single-pixel holes every `s`
  // columns: the open rows found again from every hole.
  for (int s : {2, 3, 4, 8, 16, 64, 256}) {
    all.push_back(drawn("holes every " + std::to_string(s),
                        [s](int x, int y) { return y % 2 == 1 && x % s != s / 2; }));
  }
  // Border lines every fourth row, holes every 16 columns.
  all.push_back(drawn("maze4", [](int x, int y) { return y % 4 == 3 && x % 16 != 8; }));
  // Corridors ten rows apart joined at alternate ends, each cut by walls
  // every 32 columns that open at the top and the bottom in turn.
  all.push_back(drawn("maze", [](int x, int y) {
    if (y % 10 == 9) return (y / 10) % 2 == 0 ? x < 637 : x >= 3;
    if (x % 32 != 31 || x >= 636) return false;
    const int top = y - y % 10;
    const int gap = (x / 32) % 2 == 0 ? std::min(top + 8, 349) : top;
    return y != gap;
  }));

  // Noise: each pixel border at random with the given chance, filled in its
  // largest region (above about 41 % the regions fall apart).
  for (int percent : {20, 30, 35, 40, 50, 60}) {
    std::mt19937 random(static_cast<unsigned>(percent));
    std::bernoulli_distribution isBorder(percent / 100.0);
    FillPicture p = drawn("noise " + std::to_string(percent) + " %",
                          [&](int, int) { return isBorder(random); });
    seedInLargest(p);
    all.push_back(std::move(p));
  }

  // Combs: teeth one pixel wide, `s` apart, joined by the open last column
  // (rows as teeth) or the open last row (columns as teeth).
  for (int s : {2, 4}) {
    all.push_back(drawn("comb of rows " + std::to_string(s),
                        [s](int x, int y) { return y % s == s - 1 && x < 639; }));
    all.push_back(drawn("comb of columns " + std::to_string(s),
                        [s](int x, int y) { return x % s == s - 1 && y < 349; }));
  }
  // Diagonal walls: every run overlaps the next row's by one pixel.
  for (int s : {3, 8}) {
    all.push_back(drawn("diagonals " + std::to_string(s),
                        [s](int x, int y) { return (x + y) % s == 0 && x != 0; }));
  }
  // A checkerboard of 2x2 blocks with one block in four a border: open
  // rows and columns of many short runs.
  all.push_back(drawn("checks", [](int x, int y) { return (x / 2) % 2 == 1 && (y / 2) % 2 == 1; }));

  all.push_back(spiral("spiral, corridor 1", 1));
  all.push_back(spiral("spiral, corridor 4", 4));
  // Noise of 20 % in the first 100 columns, a wall with one gap, and the
  // spiral of corridor 1 beyond: a fill that goes a row at a time through
  // the noise must not go so down the corridor.
  {
    FillPicture p = spiral("noise, then a spiral", 1, 101);
    std::mt19937 random(5);
    std::bernoulli_distribution isBorder(0.2);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x <= 100; ++x) {
        const bool border = x == 100 ? y != 1 : isBorder(random);
        p.pixels[static_cast<std::size_t>(y) * p.width + x] = border ? kBorder : kBlank;
      }
    }
    p.pixels[static_cast<std::size_t>(p.width) + 101] = kBlank;
    p.x = 50;
    p.y = 175;
    while (p.pixels[static_cast<std::size_t>(p.y) * p.width + p.x] == kBorder) ++p.x;
    all.push_back(std::move(p));
  }

  return all;
}

}  // namespace sphera::bench
