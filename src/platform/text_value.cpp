// Placeholder until this unit is built.
#include "platform/text_value.h"
#include "platform/failure.h"

namespace sphera {
float textValue(std::string_view) { return 0; }
bool NumberScanner::feed(char) { return false; }
float NumberScanner::value() const { return 0; }
}  // namespace sphera
