// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap over many molecules: every molecule of every input drawn by a
// worker process of its own into one folder, with a gallery page over them.
#pragma once

#include <ostream>

#include "snap/snap_options.h"

namespace sphera::snap {

// Returns the exit status: 0 every molecule drawn, 1 some could not be (each
// listed in DIR/failures.txt, the others drawn all the same) or the folder
// cannot be written, 2 a setting in the environment is unusable.
int runBatch(const SnapOptions& options, std::ostream& out, std::ostream& err);

// --merge-gallery: one page in --out-dir over the pictures of the folders
// given. Returns 0, or 1 when a folder is no gallery or the page cannot be
// written.
int runMergeGallery(const SnapOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sphera::snap
