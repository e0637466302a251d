// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The geometry of one frame: turn, tilt, depth order, perspective, the fit
// and the mapping of each atom to a disc in its cell.
#pragma once

#include "platform/numbers.h"
#include "viewer/profile.h"
#include "viewer/state.h"

namespace sphera {

struct ScreenDisc {
  Whole xs = 0;
  Whole ys = 0;
  Whole rs = 0;
  Whole ry = 0;
  Whole colour = 0;
};

enum class FrameOutcome {
  Ready,     // the table is turned, sorted and projected
  TooClose,  // an atom came nearer than the eye; the frame is abandoned
};

// Turns the freshly loaded table about its centre by the frame angle phi,
// tilts it towards the viewer by theta (both in degrees), sorts it farthest
// first and puts it in perspective. The first frame of a viewing also fixes
// the fit's scale; later frames keep it. Stops at the first atom beyond the
// eye, leaving the table partly turned.
FrameOutcome arrangeFrame(const DisplayProfile& profile, AtomTable& table, FitScale& fit,
                          float theta, float phi);

// Where one projected atom lands in the cell the cursor points at: its
// centre, radius, seed radius and colour.
ScreenDisc screenDisc(const DisplayProfile& profile, const Atom& atom, const FitScale& fit,
                      const SheetCursor& cursor);

inline constexpr const char* kTooCloseMessage =
    "Viewing distance is within molecule!    Rerun with a larger viewing distance.";

}  // namespace sphera
