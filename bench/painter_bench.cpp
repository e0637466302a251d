// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmarks of one atom disc, all twelve passes, at the program's profile.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/machine.h"
#include "platform/numbers.h"
#include "programs.h"
#include "quiet_backend.h"
#include "viewer/geometry.h"
#include "viewer/painter.h"
#include "viewer/profile.h"

namespace sphera::bench {
namespace {

// A disc as the geometry would make it: the seed radius follows from rs.
ScreenDisc discAt(const DisplayProfile& profile, int xs, int ys, int rs, int colour) {
  ScreenDisc d;
  d.xs = static_cast<Whole>(xs);
  d.ys = static_cast<Whole>(ys);
  d.rs = static_cast<Whole>(rs);
  d.ry = roundWhole(divide(rs, Real(profile.stretchX) * Real(profile.reduction)));
  d.colour = static_cast<Whole>(colour);
  return d;
}

// The same place over and over, in two colours by turns, as when a molecule
// stacks atoms along the line of sight.
void BM_PaintDisc(benchmark::State& state, const DisplayProfile& profile) {
  QuietBackend backend;
  Machine machine(backend);
  machine.setMode(profile.screenMode);
  const Screen& screen = machine.screen();
  const int r = static_cast<int>(state.range(0));
  const ScreenDisc discs[2] = {discAt(profile, screen.width() / 2, screen.height() / 2, r, 1),
                               discAt(profile, screen.width() / 2, screen.height() / 2, r, 2)};
  int turn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(paintDisc(machine, profile, discs[turn]));
    turn ^= 1;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The worst a sheet can ask: 200 atoms whose discs each cover most of the
// screen, in every colour, their rims cutting each other's insides.
void BM_PaintScreenDiscs(benchmark::State& state, const DisplayProfile& profile) {
  QuietBackend backend;
  Machine machine(backend);
  machine.setMode(profile.screenMode);
  const Screen& screen = machine.screen();
  constexpr int kAtoms = 200;
  ScreenDisc discs[kAtoms];
  for (int i = 0; i < kAtoms; ++i) {
    const int xs = screen.width() / 2 + (i * 37) % 41 - 20;
    const int ys = screen.height() / 2 + (i * 23) % 31 - 15;
    const int rs = screen.width() * 45 / 100 - (i * 13) % 17;
    discs[i] = discAt(profile, xs, ys, rs, 1 + i % screen.highestColour());
  }
  for (auto _ : state) {
    for (const ScreenDisc& d : discs) benchmark::DoNotOptimize(paintDisc(machine, profile, d));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
  state.counters["disc"] = benchmark::Counter(
      kAtoms, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

void registerPainterBenchmarks() {
  for (const BenchProgram& program : kBenchPrograms) {
    const std::string name = program.name;
    benchmark::RegisterBenchmark(("BM_PaintDisc/" + name).c_str(), BM_PaintDisc, *program.profile)
        ->Arg(1)
        ->Arg(8)
        ->Arg(40);
    benchmark::RegisterBenchmark(("BM_PaintScreenDiscs/" + name).c_str(), BM_PaintScreenDiscs,
                                 *program.profile)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace sphera::bench
