// Placeholder until this unit is built.
#include "platform/command.h"
#include "platform/failure.h"

namespace sphera {
void runCommand(std::string_view) { fail(Fault::IllegalFunctionCall, Site::RunCommand); }
}  // namespace sphera
