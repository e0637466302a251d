// The geometry of one frame: turn, tilt, depth order, perspective, the fit
// and the mapping of each atom to a disc in its cell.
#pragma once

#include "platform/numbers.h"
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

// Steps 1 to 6 for the view angle theta and frame angle phi (degrees).
FrameOutcome arrangeFrame(AtomTable& table, FitScale& fit, float theta, float phi);

// Step 7 for one projected atom.
ScreenDisc screenDisc(const Atom& atom, const FitScale& fit, const SheetCursor& cursor);

inline constexpr const char* kTooCloseMessage =
    "Viewing distance is within molecule!    Rerun with a larger viewing distance.";

}  // namespace sphera
