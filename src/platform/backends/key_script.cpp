// Placeholder until this unit is built.
#include "platform/backends/key_script.h"
#include "platform/failure.h"

namespace sphera {
std::vector<KeyScriptStep> parseKeyScript(std::string_view) { return {}; }
}  // namespace sphera
