// Placeholder until this unit is built.
#include "viewer/painter.h"
#include "platform/failure.h"

namespace sphera {
void paintDisc(Machine&, const ScreenDisc&, Whole&) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
