// Benchmarks of the screen's outline and fill, with std::fill over the same
// bytes as the measure of what the memory allows.
//
// Every fill paints its region in a colour other than the one it holds, so
// each iteration does the whole work; pixels painted per second are reported
// as items per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/numbers.h"
#include "platform/screen.h"

namespace sphera::bench {
namespace {

constexpr int kBorder = 15;

Screen screenIn(ScreenMode mode) {
  Screen s;
  s.setMode(mode);
  return s;
}

// The number of pixels a fill from (x, y) paints, found on a copy.
std::int64_t paintedBy(const Screen& screen, int x, int y) {
  Screen copy = screen;
  copy.fill(x, y, 1, kBorder);
  std::int64_t painted = 0;
  for (std::size_t i = 0; i < copy.pixels().size(); ++i) {
    painted += copy.pixels()[i] != screen.pixels()[i];
  }
  return painted;
}

void fillAlternately(benchmark::State& state, Screen& s, int x, int y) {
  const std::int64_t painted = paintedBy(s, x, y);
  int paint = 1;
  for (auto _ : state) {
    s.fill(x, y, paint, kBorder);
    paint = 3 - paint;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * painted);
  state.SetBytesProcessed(state.iterations() * painted);
}

void BM_FillWholeScreen(benchmark::State& state) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  fillAlternately(state, s, 320, 175);
}
BENCHMARK(BM_FillWholeScreen);

// What writing the same bytes costs at best.
void BM_StdFillWholeScreen(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(640 * 350);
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
BENCHMARK(BM_StdFillWholeScreen);

// Corridors ten rows apart joined at alternate ends, each cut by walls every
// 32 columns that open at the top and the bottom in turn: one region that
// the fill must follow back and forth, row by row.
void drawMaze(Screen& s) {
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
}

void BM_FillMaze(benchmark::State& state) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  drawMaze(s);
  fillAlternately(state, s, 0, 0);
}
BENCHMARK(BM_FillMaze);

void BM_FillSmallDisc(benchmark::State& state) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  s.ellipse(320, 175, 8, kBorder, std::nullopt);
  fillAlternately(state, s, 320, 175);
}
BENCHMARK(BM_FillSmallDisc);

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
