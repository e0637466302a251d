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
#include <utility>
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

// A picture to fill, the seed to fill it from, and how many pixels the fill
// paints (found once on a copy).
struct FillCase {
  Screen screen;
  int x = 0;
  int y = 0;
  std::int64_t painted = 0;
};

FillCase prepared(Screen screen, int x, int y) {
  Screen copy = screen;
  copy.fill(x, y, 1, kBorder);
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
BENCHMARK_CAPTURE(BM_StdFill, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_Fill, maze, &maze);
BENCHMARK_CAPTURE(BM_StdFill, maze, &maze);
BENCHMARK_CAPTURE(BM_Fill, disc, &smallDisc);
BENCHMARK_CAPTURE(BM_StdFill, disc, &smallDisc);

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
