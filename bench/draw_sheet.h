// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A whole sheet as the program's driver draws it, for the benchmarks.
#pragma once

#include "platform/machine.h"
#include "viewer/profile.h"
#include "viewer/state.h"

namespace sphera::bench {

// Every frame of the molecule named in `state`, from the first load to the
// last disc, as the program with `profile` draws it.
void drawSheet(Machine& machine, const DisplayProfile& profile, ProgramState& state);

}  // namespace sphera::bench
