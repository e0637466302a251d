// Placeholder until this unit is built.
#include "viewer/sheet.h"
#include "platform/failure.h"

namespace sphera {
void startSheet(Machine&, SheetCursor&) { throw Failure("Not built yet", Site::Viewer); }
void advanceSheet(SheetCursor&) { throw Failure("Not built yet", Site::Viewer); }
}  // namespace sphera
