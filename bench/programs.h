// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer benchmarks run once for each program: a benchmark's name says
// which (`BM_Sheet/sphera4/ball200`).
#pragma once

#include "viewer/profile.h"

namespace sphera::bench {

struct BenchProgram {
  const char* name;
  const DisplayProfile* profile;
};

inline constexpr BenchProgram kBenchPrograms[] = {
    {"sphera4", &kSphera4Profile},
    {"sphera16", &kSphera16Profile},
};

// Called by the benchmarks' main, so that the names stay in this order.
void registerPainterBenchmarks();
void registerSheetBenchmarks();

}  // namespace sphera::bench
