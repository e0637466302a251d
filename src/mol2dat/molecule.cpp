// Wording of conversion errors.
#include "mol2dat/molecule.h"

#include "platform/text.h"

namespace sphera::mol2dat {

// The whole message is escaped: the file's name and the input it quotes
// may hold any bytes.
void rejectAt(const std::string& file, int line, const std::string& what) {
  throw ConversionError(shownInMessage(file + ":" + std::to_string(line) + ": " + what));
}

void reject(const std::string& file, const std::string& what) {
  throw ConversionError(shownInMessage(file + ": " + what));
}

}  // namespace sphera::mol2dat
