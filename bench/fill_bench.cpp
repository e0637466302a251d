// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The screen's fill against three others and memset on every picture of
// fill_pictures.h, an atom's small disc and a whole sheet: the per-pixel
// scanline fill, the same with memchr and memset, and OpenCV's floodFill
// where the build found it.
//
// On a shared machine figures timed seconds apart drift by half, so each
// benchmark runs all of them in turns, in a new random order every round,
// and reports the median over the rounds of each one's time over the
// screen's fill (above 1, the screen's fill is the faster), and memset's
// over as many bytes as the fill paints. Every fill is checked at the start
// to paint the same pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(SPHERA_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>
#endif

#include "draw_sheet.h"
#include "fill_pictures.h"
#include "plain_fill.h"
#include "platform/machine.h"
#include "platform/pixel_row.h"
#include "platform/screen.h"
#include "quiet_backend.h"
#include "test_molecule.h"
#include "viewer/profile.h"

namespace sphera::bench {
namespace {

Screen screenWith(const FillPicture& p) {
  Screen s;
  s.setMode(p.width == 320 ? ScreenMode::Cga320x200 : ScreenMode::Ega640x350);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      if (p.pixels[static_cast<std::size_t>(y) * p.width + x] == kBorder) s.setPixel(x, y, kBorder);
    }
  }
  return s;
}

// The inside of an atom's outline of radius 8, as the viewer draws it.
FillPicture smallDisc() {
  Screen s;
  s.setMode(ScreenMode::Ega640x350);
  s.ellipse(320, 175, 8, kBorder, std::nullopt);
  FillPicture p;
  p.name = "disc 8";
  p.pixels.assign(s.pixels().begin(), s.pixels().end());
  p.x = 320;
  p.y = 175;
  return p;
}

// DIAMOND.DAT's sixteen-colour sheet, every pixel that is not background a
// border: the background around 36 frames of 190 overlapping discs.
FillPicture sheet() {
  QuietBackend backend;
  Machine machine(backend);
  machine.setMode(kSphera16Profile.screenMode);
  {
    MoleculeFolder folder(
        fileBytes(std::filesystem::path(SPHERA_SOURCE_DIR) / "samples" / "DIAMOND.DAT"));
    auto program = std::make_unique<ProgramState>();
    program->fileName = MoleculeFolder::kFileName;
    drawSheet(machine, kSphera16Profile, *program);
  }
  FillPicture p;
  p.name = "sheet";
  for (const std::uint8_t pixel : machine.screen().pixels()) {
    p.pixels.push_back(pixel == 0 ? kBlank : kBorder);
  }
  seedInLargest(p);
  return p;
}

// One way of filling a picture, over its own copy of it, painting in 1 and
// 2 by turns so that every call does the whole work.
struct Contender {
  std::string name;
  std::function<void(std::uint8_t paint)> fill;
  std::function<std::vector<std::uint8_t>()> pixels;
  std::uint8_t paint = 1;
  std::chrono::steady_clock::duration spent{};
};

[[noreturn]] void refuse(const std::string& picture, const std::string& what) {
  std::fprintf(stderr, "fill_bench: %s: %s\n", picture.c_str(), what.c_str());
  std::exit(1);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_FillAgainst(benchmark::State& state, const FillPicture& picture) {
  const int w = picture.width;
  const int h = picture.height;
  Screen screen = screenWith(picture);
  std::vector<std::uint8_t> plain = picture.pixels;
  std::vector<std::uint8_t> library = picture.pixels;
  std::vector<Contender> all;
  all.push_back(
      {"fill", [&](std::uint8_t paint) { screen.fill(picture.x, picture.y, paint, kBorder); },
       [&] { return std::vector<std::uint8_t>(screen.pixels().begin(), screen.pixels().end()); }});
  all.push_back({"plain",
                 [&](std::uint8_t paint) {
                   plainFill(plain.data(), w, h, picture.x, picture.y, paint, kBorder);
                 },
                 [&] { return plain; }});
  all.push_back({"memchr",
                 [&](std::uint8_t paint) {
                   memchrFill(library.data(), w, h, picture.x, picture.y, paint, kBorder);
                 },
                 [&] { return library; }});
#if defined(SPHERA_HAVE_OPENCV)
  std::vector<std::uint8_t> opencv = picture.pixels;
  cv::Mat image(h, w, CV_8UC1, opencv.data());
  all.push_back({"opencv",
                 [&](std::uint8_t paint) {
                   cv::floodFill(image, cv::Point(picture.x, picture.y), cv::Scalar(paint), nullptr,
                                 cv::Scalar(0), cv::Scalar(0), 4);
                 },
                 [&] { return opencv; }});
#endif
  // Each paints once, in 1, before the timing, and must agree with the
  // screen's fill.
  for (Contender& c : all) {
    c.fill(c.paint);
    c.paint = 2;
  }
  const std::vector<std::uint8_t> painted = all.front().pixels();
  for (const Contender& c : all) {
    if (c.pixels() != painted) refuse(picture.name, c.name + " paints other pixels");
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < painted.size(); ++i) count += painted[i] != picture.pixels[i];
  if (count == 0) refuse(picture.name, "nothing painted");
  std::vector<std::uint8_t> bytes(count);
  all.push_back({"memset",
                 [&](std::uint8_t paint) {
                   std::memset(bytes.data(), paint, bytes.size());
                   benchmark::DoNotOptimize(bytes.data());
                 },
                 [&] { return bytes; }});

  // Over the whole screen, the fill's pass of whole rows alone, without the
  // fill around it: what reading every pixel for the border and storing it
  // costs, the bound of the fill there.
  std::vector<std::uint8_t, LineAligned<std::uint8_t>> rows(picture.pixels.begin(),
                                                            picture.pixels.end());
  if (count == picture.pixels.size() && w % kOpenRowBlock == 0) {
    all.push_back({"rowpass",
                   [&](std::uint8_t paint) {
                     paintOpenRows(rows.data(), w, w, h, kBorder, paint);
                     benchmark::DoNotOptimize(rows.data());
                   },
                   [&] { return std::vector<std::uint8_t>(rows.begin(), rows.end()); }});
    all.back().fill(1);
    if (all.back().pixels() != painted) refuse(picture.name, "rowpass paints other pixels");
    all.back().paint = 2;
  }

  // Turns of at least 4 calls and about a million pixels: long enough for
  // the clock to cost nothing and for the picture to be back in the cache
  // after the other turns, short enough for the contenders to share the
  // machine's moods and for many rounds to give the median.
  const std::int64_t calls =
      std::max<std::int64_t>(4, 1000000 / static_cast<std::int64_t>(count)) & ~std::int64_t{1};
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::mt19937 random(1);
  std::vector<std::vector<double>> ratios(all.size());
  std::vector<double> fillMicroseconds;
  for (auto _ : state) {
    std::shuffle(order.begin(), order.end(), random);
    for (const std::size_t i : order) {
      Contender& c = all[i];
      const auto start = std::chrono::steady_clock::now();
      for (std::int64_t k = 0; k < calls; ++k) {
        c.fill(c.paint);
        c.paint = static_cast<std::uint8_t>(3 - c.paint);
        benchmark::ClobberMemory();
      }
      c.spent = std::chrono::steady_clock::now() - start;
    }
    const auto fill = static_cast<double>(all.front().spent.count());
    for (std::size_t i = 1; i < all.size(); ++i) {
      ratios[i].push_back(static_cast<double>(all[i].spent.count()) / fill);
    }
    fillMicroseconds.push_back(fill / 1000.0 / static_cast<double>(calls));
  }
  state.counters["fill_us"] = median(fillMicroseconds);
  state.counters["pixels"] = static_cast<double>(count);
  for (std::size_t i = 1; i < all.size(); ++i) {
    state.counters["vs_" + all[i].name] = median(ratios[i]);
  }
}

}  // namespace
}  // namespace sphera::bench

int main(int argc, char** argv) {
  using namespace sphera::bench;
  std::vector<FillPicture> pictures = fillPictures();
  pictures.push_back(smallDisc());
  pictures.push_back(sheet());
  for (const FillPicture& p : pictures) {
    benchmark::RegisterBenchmark(("BM_FillAgainst/" + p.name).c_str(), BM_FillAgainst, p)
        ->MinTime(0.2);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
