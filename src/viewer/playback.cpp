// Placeholder until this unit is built.
#include "viewer/playback.h"
#include "platform/failure.h"

namespace sphera {
void runPlayback(Machine&, StripState&) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
