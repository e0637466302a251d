// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Short names for a folder of many long names that share one stem, the case
// where every alias has to pass over the numbers the earlier ones took.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_names.h"

namespace sphera::bench {
namespace {

// "diamond lattice 00001.dat" and on, in byte order as a listing has them.
std::vector<std::string> longNames(int count) {
  std::vector<std::string> names;
  char name[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "diamond lattice %05d.dat", i);
    names.emplace_back(name);
  }
  return names;
}

void BM_ShortNames(benchmark::State& state) {
  const std::vector<std::string> names = longNames(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(shortNamesFor(names));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShortNames)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sphera::bench

BENCHMARK_MAIN();
