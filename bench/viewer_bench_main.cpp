// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer benchmarks' entry point, for both programs. `--write-molecule FILE` writes the
// benchmarks' 200-atom molecule instead, for timing the whole program on it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>

#include "programs.h"
#include "test_molecule.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-molecule") == 0) {
    std::ofstream out(argv[2], std::ios::binary);
    out << sphera::bench::ballMolecule(200);
    return out ? 0 : 1;
  }
  sphera::bench::registerPainterBenchmarks();
  sphera::bench::registerSheetBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
