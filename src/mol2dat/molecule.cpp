// Wording of conversion errors.
#include "mol2dat/molecule.h"

namespace sphera::mol2dat {

void rejectAt(const std::string& file, int line, const std::string& what) {
  // Readers that do not count lines give 0.
  if (line <= 0) reject(file, what);
  throw ConversionError(file + ":" + std::to_string(line) + ": " + what);
}

void reject(const std::string& file, const std::string& what) {
  throw ConversionError(file + ": " + what);
}

}  // namespace sphera::mol2dat
