// Placeholder until this unit is built.
#include "viewer/geometry.h"
#include "platform/failure.h"

namespace sphera {
FrameOutcome arrangeFrame(AtomTable&, FitScale&, float, float) { throw Failure("Not built yet", Site::Viewer); }
ScreenDisc screenDisc(const Atom&, const FitScale&, const SheetCursor&) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
