// Placeholder until this unit is built.
#include "platform/backends/png_writer.h"
#include "platform/failure.h"

namespace sphera {
bool writeScreenPng(const Screen&, const std::string&) { return false; }
bool writeScreenText(const Screen&, const std::string&) { return false; }
}  // namespace sphera
