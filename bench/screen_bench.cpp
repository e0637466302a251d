// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmarks of the screen's outline and fill. Each fill is set against
// std::fill over the same bytes, the measure of what the memory allows, and
// against the textbook scanline fill on the same picture.
//
// Every fill paints its region in a colour other than the one it holds, so
// each iteration does the whole work; pixels painted per second are reported
// as items per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plain_fill.h"
#include "platform/numbers.h"
#include "platform/pixel_row.h"
#include "platform/screen.h"

namespace sphera::bench {
namespace {

constexpr int kBorder = 15;

Screen screenIn(ScreenMode mode) {
  Screen s;
  s.setMode(mode);
  return s;
}

// A picture to fill, the seed to fill it from, and how many pixels the fill
// paints (found once on a copy).
struct FillCase {
  Screen screen;
  int x = 0;
  int y = 0;
  std::int64_t painted = 0;
};

// The plain fill is checked against the screen's on the picture, so that
// the two are known to do the same work.
FillCase prepared(Screen screen, int x, int y) {
  Screen copy = screen;
  copy.fill(x, y, 1, kBorder);
  std::vector<std::uint8_t> plain(screen.pixels().begin(), screen.pixels().end());
  memchrFill(plain.data(), screen.width(), screen.height(), x, y, 1, kBorder);
  if (!std::equal(plain.begin(), plain.end(), copy.pixels().begin())) {
    std::fprintf(stderr, "screen_bench: the plain fill paints other pixels than the screen's\n");
    std::exit(1);
  }
  std::int64_t painted = 0;
  for (std::size_t i = 0; i < copy.pixels().size(); ++i) {
    painted += copy.pixels()[i] != screen.pixels()[i];
  }
  return {std::move(screen), x, y, painted};
}

FillCase wholeScreen() { return prepared(screenIn(ScreenMode::Ega640x350), 320, 175); }

// Corridors ten rows apart joined at alternate ends, each cut by walls every
// 32 columns that open at the top and the bottom in turn: one region that
// the fill must follow back and forth, row by row.
FillCase maze() {
  Screen s = screenIn(ScreenMode::Ega640x350);
  const int w = s.width();
  const int h = s.height();
  for (int wall = 0, y = 9; y < h; ++wall, y += 10) {
    const int gapFrom = wall % 2 == 0 ? w - 3 : 0;
    for (int x = 0; x < w; ++x) {
      if (x < gapFrom || x >= gapFrom + 3) s.setPixel(x, y, kBorder);
    }
  }
  for (int band = 0; band * 10 < h; ++band) {
    const int top = band * 10;
    const int bottom = std::min(top + 8, h - 1);
    for (int i = 0, x = 31; x < w - 4; ++i, x += 32) {
      const int gap = i % 2 == 0 ? bottom : top;
      for (int y = top; y <= bottom; ++y) {
        if (y != gap) s.setPixel(x, y, kBorder);
      }
    }
  }
  return prepared(std::move(s), 0, 0);
}

// Border lines every fourth row, each with one-pixel gaps every 16 columns:
// long corridors, each reached again from every gap beside it.
FillCase maze4() {
  Screen s = screenIn(ScreenMode::Ega640x350);
  for (int y = 3; y < s.height(); y += 4) {
    for (int x = 0; x < s.width(); ++x) {
      if (x % 16 != 8) s.setPixel(x, y, kBorder);
    }
  }
  return prepared(std::move(s), 0, 0);
}

// The inside of an atom's outline of radius 8 on the sixteen-colour screen.
FillCase smallDisc() {
  Screen s = screenIn(ScreenMode::Ega640x350);
  s.ellipse(320, 175, 8, kBorder, std::nullopt);
  return prepared(std::move(s), 320, 175);
}

void BM_Fill(benchmark::State& state, FillCase (*make)()) {
  FillCase c = make();
  int paint = 1;
  for (auto _ : state) {
    c.screen.fill(c.x, c.y, paint, kBorder);
    paint = 3 - paint;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * c.painted);
  state.SetBytesProcessed(state.iterations() * c.painted);
}

void BM_PlainFill(benchmark::State& state, FillCase (*make)()) {
  const FillCase c = make();
  std::vector<std::uint8_t> pixels(c.screen.pixels().begin(), c.screen.pixels().end());
  std::uint8_t paint = 1;
  for (auto _ : state) {
    memchrFill(pixels.data(), c.screen.width(), c.screen.height(), c.x, c.y, paint, kBorder);
    paint = static_cast<std::uint8_t>(3 - paint);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * c.painted);
  state.SetBytesProcessed(state.iterations() * c.painted);
}

// The fill, the plain fill and std::fill over as many bytes in turns of a
// few calls each, within one benchmark: on a busy machine all three meet the
// same conditions, so their ratios hold where figures timed seconds apart
// drift by half.
void BM_FillInTurns(benchmark::State& state, FillCase (*make)()) {
  using Clock = std::chrono::steady_clock;
  FillCase c = make();
  std::vector<std::uint8_t> pixels(c.screen.pixels().begin(), c.screen.pixels().end());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.painted));
  // Turns of at least 16 calls and about a million pixels: long enough for
  // the picture to be back in the cache after the other two turns, and for
  // reading the clock to cost little, short enough to share the machine's
  // moods.
  const std::int64_t turn = std::max<std::int64_t>(16, 1000000 / c.painted);
  Clock::duration fillTime{};
  Clock::duration plainTime{};
  Clock::duration stdTime{};
  int paint = 1;
  std::uint8_t plainPaint = 1;
  std::uint8_t bytePaint = 1;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (std::int64_t i = 0; i < turn; ++i) {
      c.screen.fill(c.x, c.y, paint, kBorder);
      paint = 3 - paint;
      benchmark::ClobberMemory();
    }
    const Clock::time_point filled = Clock::now();
    for (std::int64_t i = 0; i < turn; ++i) {
      memchrFill(pixels.data(), c.screen.width(), c.screen.height(), c.x, c.y, plainPaint, kBorder);
      plainPaint = static_cast<std::uint8_t>(3 - plainPaint);
      benchmark::ClobberMemory();
    }
    const Clock::time_point plainFilled = Clock::now();
    for (std::int64_t i = 0; i < turn; ++i) {
      std::fill(bytes.begin(), bytes.end(), bytePaint);
      bytePaint = static_cast<std::uint8_t>(3 - bytePaint);
      benchmark::DoNotOptimize(bytes.data());
      benchmark::ClobberMemory();
    }
    const Clock::time_point end = Clock::now();
    fillTime += filled - start;
    plainTime += plainFilled - filled;
    stdTime += end - plainFilled;
  }
  const auto fill = static_cast<double>(fillTime.count());
  state.counters["vs_plain"] = static_cast<double>(plainTime.count()) / fill;
  state.counters["vs_std_fill"] = static_cast<double>(stdTime.count()) / fill;
}

// The whole screen with each row painter this processor has, the one the
// fill takes by itself last.
void BM_FillWith(benchmark::State& state, pixel_row_detail::WidePainter painter) {
  const pixel_row_detail::WidePainter chosen = pixel_row_detail::widePainter;
  pixel_row_detail::widePainter = painter;
  BM_Fill(state, &wholeScreen);
  pixel_row_detail::widePainter = chosen;
}

// What writing as many bytes as the fill paints costs at best.
void BM_StdFill(benchmark::State& state, FillCase (*make)()) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(make().painted));
  std::uint8_t paint = 1;
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), paint);
    paint = static_cast<std::uint8_t>(3 - paint);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size()));
}

BENCHMARK_CAPTURE(BM_Fill, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_PlainFill, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_StdFill, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_FillInTurns, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_Fill, maze, &maze);
BENCHMARK_CAPTURE(BM_PlainFill, maze, &maze);
BENCHMARK_CAPTURE(BM_StdFill, maze, &maze);
BENCHMARK_CAPTURE(BM_FillInTurns, maze, &maze);
BENCHMARK_CAPTURE(BM_Fill, maze4, &maze4);
BENCHMARK_CAPTURE(BM_PlainFill, maze4, &maze4);
BENCHMARK_CAPTURE(BM_StdFill, maze4, &maze4);
BENCHMARK_CAPTURE(BM_FillInTurns, maze4, &maze4);
BENCHMARK_CAPTURE(BM_Fill, disc, &smallDisc);
BENCHMARK_CAPTURE(BM_PlainFill, disc, &smallDisc);
BENCHMARK_CAPTURE(BM_StdFill, disc, &smallDisc);
BENCHMARK_CAPTURE(BM_FillInTurns, disc, &smallDisc);

[[maybe_unused]] const bool kFormsRegistered = [] {
  for (const pixel_row_detail::NamedPainter& form : pixel_row_detail::wideForms()) {
    benchmark::RegisterBenchmark((std::string("BM_FillWith/whole/") + form.name).c_str(),
                                 BM_FillWith, form.paint);
  }
  return true;
}();

// Arguments: radius, and 4 or 16 for the screen (the four-colour viewer
// always passes its 0.9 aspect, the sixteen-colour one none).
void BM_Ellipse(benchmark::State& state) {
  const int r = static_cast<int>(state.range(0));
  const bool four = state.range(1) == 4;
  Screen s = screenIn(four ? ScreenMode::Cga320x200 : ScreenMode::Ega640x350);
  const std::optional<Real> aspect = four ? std::optional<Real>(Real(0.9F)) : std::nullopt;
  const int cx = s.width() / 2;
  const int cy = s.height() / 2;
  int colour = 1;
  for (auto _ : state) {
    s.ellipse(cx, cy, r, colour, aspect);
    colour = 3 - colour;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ellipse)->ArgsProduct({{1, 8, 40}, {4, 16}});

}  // namespace
}  // namespace sphera::bench

BENCHMARK_MAIN();
