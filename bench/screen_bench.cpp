// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmarks of the screen's outline, and of the whole-screen fill with each
// row painter set against std::fill over the same bytes, the measure of what
// the memory allows (fill_bench sets the fill against other fills on many
// pictures).
//
// Every fill paints its region in a colour other than the one it holds, so
// each iteration does the whole work; pixels painted per second are reported
// as items per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
// paints.
struct FillCase {
  Screen screen;
  int x = 0;
  int y = 0;
  std::int64_t painted = 0;
};

FillCase wholeScreen() { return {screenIn(ScreenMode::Ega640x350), 320, 175, 640 * 350}; }
FillCase wholeSmallScreen() { return {screenIn(ScreenMode::Cga320x200), 160, 100, 320 * 200}; }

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

// The whole screen with each row painter this processor has, the one the
// fill takes by itself last.
void BM_FillWith(benchmark::State& state, const pixel_row_detail::NamedPainter* form,
                 FillCase (*make)()) {
  pixel_row_detail::useForm(*form);
  BM_Fill(state, make);
  pixel_row_detail::useForm(pixel_row_detail::wideForms().back());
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

BENCHMARK_CAPTURE(BM_StdFill, whole, &wholeScreen);
BENCHMARK_CAPTURE(BM_StdFill, whole320x200, &wholeSmallScreen);

[[maybe_unused]] const bool kFormsRegistered = [] {
  for (const pixel_row_detail::NamedPainter& form : pixel_row_detail::wideForms()) {
    benchmark::RegisterBenchmark((std::string("BM_FillWith/whole/") + form.name).c_str(),
                                 BM_FillWith, &form, &wholeScreen);
    benchmark::RegisterBenchmark((std::string("BM_FillWith/whole320x200/") + form.name).c_str(),
                                 BM_FillWith, &form, &wholeSmallScreen);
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
