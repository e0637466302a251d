// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Benchmark of a whole sheet: every frame of a 200-atom molecule, from the
// first load to the last disc, as the program's driver runs them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "draw_sheet.h"
#include "platform/machine.h"
#include "programs.h"
#include "quiet_backend.h"
#include "test_molecule.h"
#include "viewer/profile.h"
#include "viewer/state.h"

namespace sphera::bench {
namespace {

void BM_Sheet(benchmark::State& state, const DisplayProfile& profile, const std::string& molecule) {
  if (molecule.empty()) {
    state.SkipWithError("molecule file not found");
    return;
  }
  MoleculeFolder folder(molecule);
  QuietBackend backend;
  Machine machine(backend);
  machine.setMode(profile.screenMode);
  auto program = std::make_unique<ProgramState>();
  for (auto _ : state) {
    resetState(*program);
    program->fileName = MoleculeFolder::kFileName;
    drawSheet(machine, profile, *program);
    benchmark::ClobberMemory();
  }
  const double frames = profile.frameCount;
  using benchmark::Counter;
  const auto kPer = Counter::kIsIterationInvariantRate | Counter::kInvert;
  state.counters["frame"] = Counter(frames, kPer);
  state.counters["atom"] = Counter(frames * program->atoms.count, kPer);
}

}  // namespace

void registerSheetBenchmarks() {
  const std::string diamond =
      fileBytes(std::filesystem::path(SPHERA_SOURCE_DIR) / "samples" / "DIAMOND.DAT");
  for (const BenchProgram& program : kBenchPrograms) {
    const std::string name = program.name;
    benchmark::RegisterBenchmark(("BM_Sheet/" + name + "/ball200").c_str(), BM_Sheet,
                                 *program.profile, ballMolecule(200))
        ->Unit(benchmark::kMillisecond);
    // The largest of the sample molecules, a piece of diamond lattice.
    benchmark::RegisterBenchmark(("BM_Sheet/" + name + "/diamond190").c_str(), BM_Sheet,
                                 *program.profile, diamond)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace sphera::bench
