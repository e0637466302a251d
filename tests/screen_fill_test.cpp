// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The fill against a plain reading of its rule, on pictures made at random:
// whatever the fill does to be quick, it must paint the same pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/pixel_row.h"
#include "platform/screen.h"

namespace sphera {
namespace {

// Pixel by pixel from a stack of seeds, the seed's own run spread from
// whatever it holds, any later run wholly of the paint colour not.
void referenceFill(Screen& s, int x, int y, int paint, int border) {
  paint = std::min(paint, s.highestColour());
  border = std::min(border, s.highestColour());
  if (x < 0 || y < 0 || x >= s.width() || y >= s.height() || s.pixel(x, y) == border) return;
  std::vector<std::pair<int, int>> seeds = {{x, y}};
  bool seedRun = true;
  while (!seeds.empty()) {
    const auto [sx, row] = seeds.back();
    seeds.pop_back();
    if (s.pixel(sx, row) == border) continue;
    int xl = sx;
    int xr = sx;
    while (xl > 0 && s.pixel(xl - 1, row) != border) --xl;
    while (xr + 1 < s.width() && s.pixel(xr + 1, row) != border) ++xr;
    bool allPainted = true;
    for (int i = xl; i <= xr; ++i) allPainted = allPainted && s.pixel(i, row) == paint;
    if (allPainted && !seedRun) continue;
    seedRun = false;
    for (int i = xl; i <= xr; ++i) s.setPixel(i, row, paint);
    for (int next : {row - 1, row + 1}) {
      if (next < 0 || next >= s.height()) continue;
      for (int i = xl; i <= xr; ++i) {
        if (s.pixel(i, next) == border) continue;
        seeds.push_back({i, next});
        while (i < xr && s.pixel(i + 1, next) != border) ++i;
      }
    }
  }
}

// Lines, boxes, outlines and stray pixels in a few colours, with patches of
// every colour so that some runs are wholly of the paint colour already.
void scribble(Screen& s, std::mt19937& random, int colours) {
  std::uniform_int_distribution<int> colour(0, colours - 1);
  std::uniform_int_distribution<int> across(-5, s.width() + 5);
  std::uniform_int_distribution<int> down(-5, s.height() + 5);
  std::uniform_int_distribution<int> radius(0, 60);
  std::uniform_int_distribution<int> kind(0, 3);
  for (int i = 0; i < 40; ++i) {
    switch (kind(random)) {
      case 0:
        s.box(across(random), down(random), across(random), down(random), colour(random));
        break;
      case 1:
        s.ellipse(across(random), down(random), radius(random), colour(random), std::nullopt);
        break;
      case 2:
        s.fill(across(random), down(random), colour(random), colour(random));
        break;
      default:
        for (int n = 0; n < 200; ++n) s.setPixel(across(random), down(random), colour(random));
    }
  }
}

// Border lines every `pitch` rows with gaps of `gap` pixels every `every`
// columns, the corridors holding stray patches of paint: long runs reached
// again from many short ones, and runs wholly of the paint colour beside
// them.
void maze(Screen& s, std::mt19937& random, int pitch, int gap, int every, int paint) {
  std::uniform_int_distribution<int> across(0, s.width() - 1);
  for (int y = pitch - 1; y < s.height(); y += pitch) {
    for (int x = 0; x < s.width(); ++x) {
      if ((x + y) % every >= gap) s.setPixel(x, y, 15);
    }
  }
  for (int y = 0; y < s.height(); y += pitch + 1) {
    const int from = across(random);
    for (int x = from; x < std::min(from + 40, s.width()); ++x) s.setPixel(x, y, paint);
  }
}

// Border columns every `pitch` pixels, joined along the last row or the
// first, with stray dots and bars of paint and of border in the corridors:
// narrow corridors gone down row by row, some of their rows wholly of the
// paint colour already, some cut by a border. Joined along the first, the
// corridors reach the screen's last pixels, which a look a word wide must
// not read past.
void columns(Screen& s, std::mt19937& random, int pitch, int paint, bool joinedAtTop) {
  std::uniform_int_distribution<int> across(0, s.width() - 1);
  std::uniform_int_distribution<int> down(0, s.height() - 1);
  for (int x = pitch - 1; x < s.width(); x += pitch) {
    for (int y = joinedAtTop ? 1 : 0; y < s.height() - (joinedAtTop ? 0 : 1); ++y) {
      s.setPixel(x, y, 15);
    }
  }
  for (int n = 0; n < 400; ++n) {
    const int x = across(random), y = down(random);
    const int colour = n % 5 == 0 ? 15 : paint;
    for (int k = 0; k < (n % 2 == 0 ? 1 : pitch - 1); ++k) s.setPixel(x + k, y, colour);
  }
}

// Rows of the whole width, each blank, wholly of the paint colour, of
// another colour, cut by a border pixel or all border: whole rows are
// painted in one pass, which must stop before a row with a border and
// after one that held only the paint, going up or down.
void wholeRows(Screen& s, std::mt19937& random, int paint) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> across(0, s.width() - 1);
  for (int y = 0; y < s.height(); ++y) {
    const int k = kind(random);
    const int colour = k == 0 ? paint : k == 1 ? 15 : k == 2 ? 2 : 0;
    for (int x = 0; x < s.width(); ++x) s.setPixel(x, y, colour);
    if (k == 3) s.setPixel(across(random), y, 15);
    if (k == 4) s.setPixel(s.width() - 1, y, 15);
  }
}

// Border pixels at random, `percent` of them, and a few of the paint: from
// 50 % on, regions of a few hundred pixels or fewer, with ragged edges;
// below, one that winds through most of the screen.
void noise(Screen& s, std::mt19937& random, int percent, int paint) {
  std::uniform_int_distribution<int> hundred(0, 99);
  for (int y = 0; y < s.height(); ++y) {
    for (int x = 0; x < s.width(); ++x) {
      const int roll = hundred(random);
      if (roll < percent) {
        s.setPixel(x, y, 15);
      } else if (roll < percent + 5) {
        s.setPixel(x, y, paint);
      }
    }
  }
}

// Noise of `percent` % border pixels left of column `wall`, a border
// column there with one gap, and right of it one winding corridor, a pixel
// wide, in a square spiral, with a few pixels of the paint along it: a fill
// through the noise goes on down the corridor, which row by row is found a
// pixel at a time.
void noiseBesideACorridor(Screen& s, std::mt19937& random, int percent, int wall, int paint) {
  noise(s, random, percent, paint);
  for (int y = 0; y < s.height(); ++y) {
    for (int x = wall; x < s.width(); ++x) s.setPixel(x, y, 0);
    if (y != 1) s.setPixel(wall, y, 15);
  }
  int left = wall + 1;
  int top = 0;
  int right = s.width() - 1;
  int bottom = s.height() - 1;
  int x = left;
  int y = 0;
  const auto wallTo = [&](int toX, int toY) {
    for (;;) {
      s.setPixel(x, y, 15);
      if (x == toX && y == toY) return;
      x += (toX > x) - (toX < x);
      y += (toY > y) - (toY < y);
    }
  };
  while (left <= right && top <= bottom) {
    wallTo(right, top);
    top += 2;
    if (top > bottom) break;
    wallTo(right, bottom);
    right -= 2;
    if (left > right) break;
    wallTo(left, bottom);
    bottom -= 2;
    if (top > bottom) break;
    wallTo(left, top);
    left += 2;
  }
  s.setPixel(wall + 1, 1, 0);
  for (int i = 0; i < 40; ++i) {
    const int px = wall + 2 + static_cast<int>(random() % (s.width() - wall - 2));
    const int py = static_cast<int>(random() % s.height());
    if (s.pixel(px, py) != 15) s.setPixel(px, py, paint);
  }
}

// Runs the comparison with each row painter this processor has.
class ScreenFillAgainstTheRule : public testing::TestWithParam<pixel_row_detail::NamedPainter> {
 protected:
  void SetUp() override { pixel_row_detail::useForm(GetParam()); }
  void TearDown() override { pixel_row_detail::useForm(pixel_row_detail::wideForms().back()); }
};

INSTANTIATE_TEST_SUITE_P(RowPainters, ScreenFillAgainstTheRule,
                         testing::ValuesIn(pixel_row_detail::wideForms().begin(),
                                           pixel_row_detail::wideForms().end()),
                         [](const testing::TestParamInfo<pixel_row_detail::NamedPainter>& info) {
                           return std::string(info.param.name);
                         });

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsOnMazes) {
  std::mt19937 random(4);
  // pitch, gap, every: one-pixel gaps every 16 columns, wider and narrower
  // gaps, corridors one row high.
  const std::vector<std::array<int, 3>> mazes = {{4, 1, 16}, {4, 2, 16},  {4, 3, 40},  {2, 1, 5},
                                                 {3, 5, 9},  {6, 1, 200}, {4, 33, 100}};
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (const auto& [pitch, gap, every] : mazes) {
      for (int paint : {1, 15, 0}) {
        Screen fast;
        fast.setMode(mode);
        maze(fast, random, pitch, gap, every, std::min(paint, fast.highestColour()));
        Screen slow = fast;
        fast.fill(1, 0, paint, 15);
        referenceFill(slow, 1, 0, paint, 15);
        ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
            << "maze " << pitch << "/" << gap << "/" << every << " paint " << paint;
      }
    }
  }
}

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsDownNarrowCorridors) {
  std::mt19937 random(7);
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (int pitch : {2, 3, 4, 8, 9}) {
      for (int paint : {1, 0}) {
        for (bool joinedAtTop : {false, true}) {
          Screen fast;
          fast.setMode(mode);
          columns(fast, random, pitch, paint, joinedAtTop);
          Screen slow = fast;
          const int y = fast.height() / 2;
          fast.fill(0, y, paint, 15);
          referenceFill(slow, 0, y, paint, 15);
          ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
              << "columns every " << pitch << " paint " << paint << (joinedAtTop ? " (top)" : "");
        }
      }
    }
  }
}

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsOverWholeRows) {
  std::mt19937 random(11);
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (int picture = 0; picture < 12; ++picture) {
      const int paint = picture % 3;
      Screen fast;
      fast.setMode(mode);
      wholeRows(fast, random, std::min(paint, fast.highestColour()));
      Screen slow = fast;
      // The first and last rows too, so that the pass meets the screen's
      // edges both ways.
      const int y = picture % 4 == 0   ? 0
                    : picture % 4 == 1 ? fast.height() - 1
                                       : static_cast<int>(random() % 200);
      fast.fill(picture % 2 == 0 ? 0 : fast.width() - 1, y, paint, 15);
      referenceFill(slow, picture % 2 == 0 ? 0 : slow.width() - 1, y, paint, 15);
      ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
          << "picture " << picture << " from row " << y;
    }
  }
}

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsThroughNoise) {
  std::mt19937 random(13);
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (int percent : {20, 35, 45, 50, 60}) {
      Screen fast;
      fast.setMode(mode);
      noise(fast, random, percent, 1);
      Screen slow = fast;
      std::uniform_int_distribution<int> across(0, fast.width() - 1);
      std::uniform_int_distribution<int> down(0, fast.height() - 1);
      for (int f = 0; f < 24; ++f) {
        // Now and then in the border colour, which turns what it paints
        // into border as it goes.
        const int x = across(random), y = down(random), paint = f % 8 == 7 ? 15 : 1 + f % 2;
        fast.fill(x, y, paint, 15);
        referenceFill(slow, x, y, paint, 15);
        ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
            << percent << " % noise, fill " << f << " from " << x << "," << y;
      }
    }
  }
}

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsFromNoiseDownAWindingCorridor) {
  std::mt19937 random(17);
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (int percent : {20, 35}) {
      for (bool upsideDown : {false, true}) {
        Screen fast;
        fast.setMode(mode);
        noiseBesideACorridor(fast, random, percent, fast.width() / 4, 1);
        if (upsideDown) {
          // The corridor's turns the other way round, top for bottom.
          const Screen upright = fast;
          for (int y = 0; y < fast.height(); ++y) {
            for (int x = 0; x < fast.width(); ++x) {
              fast.setPixel(x, y, upright.pixel(x, fast.height() - 1 - y));
            }
          }
        }
        Screen slow = fast;
        const int y = fast.height() / 2;
        int x = fast.width() / 8;
        while (fast.pixel(x, y) == 15) ++x;
        fast.fill(x, y, 2, 15);
        referenceFill(slow, x, y, 2, 15);
        ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
            << percent << " % noise" << (upsideDown ? ", upside down" : "");
      }
    }
  }
}

TEST_P(ScreenFillAgainstTheRule, PaintsTheSamePixelsOnRandomPictures) {
  std::mt19937 random(20240611);
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    for (int picture = 0; picture < 40; ++picture) {
      Screen fast;
      fast.setMode(mode);
      // Few colours make paint, border and old patches meet often.
      const int colours = picture % 3 == 0 ? 2 : 4;
      scribble(fast, random, colours);
      Screen slow = fast;
      std::uniform_int_distribution<int> colour(0, colours - 1);
      std::uniform_int_distribution<int> across(-2, fast.width() + 1);
      std::uniform_int_distribution<int> down(-2, fast.height() + 1);
      for (int f = 0; f < 8; ++f) {
        const int x = across(random), y = down(random), paint = colour(random);
        const int border = f % 4 == 0 ? paint : colour(random);
        fast.fill(x, y, paint, border);
        referenceFill(slow, x, y, paint, border);
        ASSERT_TRUE(std::equal(fast.pixels().begin(), fast.pixels().end(), slow.pixels().begin()))
            << "picture " << picture << ", fill " << f << " from " << x << "," << y << " paint "
            << paint << " border " << border;
      }
    }
  }
}

}  // namespace
}  // namespace sphera
