// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap's run: converts the molecule into a private folder, runs the
// real viewer there on a headless machine of its own, in process, with the
// profile of the program asked for, and writes the sheet, the spin and the
// strip.
#pragma once

#include <ostream>

#include "snap/snap_options.h"

namespace sphera::snap {

// Returns the exit status: 0 written, 1 the input, the viewer or an output
// failed (said on `err`, and no output of this run left behind), 2 a setting
// in the environment is unusable (said on `err`).
int runSnap(const SnapOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sphera::snap
