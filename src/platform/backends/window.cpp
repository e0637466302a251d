// Placeholder until this unit is built.
#include "platform/backends/window.h"

namespace sphera {
std::unique_ptr<Backend> makeWindowBackend() { return nullptr; }
}  // namespace sphera
