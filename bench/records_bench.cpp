// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The converter on files of many records: the first molecule of an SD file
// (the rest only counted) and every molecule of it, at 1 000 to 100 000
// records, where the time per record has to stay the same.
#include <benchmark/benchmark.h>

#include <string>

#include "mol2dat/records.h"

namespace sphera::bench {
namespace {

std::string sdFile(int records) {
  const std::string record =
      "methane\n  sphera  3D\n\n  5  0  0  0  0  0  0  0  0  0999 V2000\n"
      "    0.0000    0.0000    0.0000 C   0  0\n"
      "    0.6290    0.6290    0.6290 H   0  0\n"
      "   -0.6290   -0.6290    0.6290 H   0  0\n"
      "   -0.6290    0.6290   -0.6290 H   0  0\n"
      "    0.6290   -0.6290   -0.6290 H   0  0\n"
      "M  END\n$$$$\n";
  std::string text;
  text.reserve(record.size() * static_cast<std::size_t>(records));
  for (int i = 0; i < records; ++i) text += record;
  return text;
}

void BM_FirstOfMany(benchmark::State& state) {
  const std::string text = sdFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t atoms = 0;
    const int count = mol2dat::readBuiltinRecords(
        text, "many.sdf", mol2dat::InputFormat::Mol,
        [&](mol2dat::Structure&& s, int) { atoms += s.atoms.size(); }, 1);
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(atoms);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstOfMany)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EveryOneOfMany(benchmark::State& state) {
  const std::string text = sdFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::size_t atoms = 0;
    mol2dat::readBuiltinRecords(text, "many.sdf", mol2dat::InputFormat::Mol,
                                [&](mol2dat::Structure&& s, int) { atoms += s.atoms.size(); });
    benchmark::DoNotOptimize(atoms);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EveryOneOfMany)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sphera::bench

BENCHMARK_MAIN();
