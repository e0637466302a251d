// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Wording of conversion errors.
#include "mol2dat/molecule.h"

#include "platform/text.h"

namespace sphera::mol2dat {

std::string quotedInput(std::string_view text) {
  constexpr std::size_t kShownBytes = 40;
  if (text.size() <= kShownBytes) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, kShownBytes)) + "...'";
}

// The whole message is escaped: the file's name and the input it quotes
// may hold any bytes.
void rejectAt(const std::string& file, int line, const std::string& what) {
  // Readers that do not count lines give 0.
  if (line <= 0) reject(file, what);
  throw ConversionError(shownInMessage(file + ":" + std::to_string(line) + ": " + what));
}

void reject(const std::string& file, const std::string& what) {
  throw ConversionError(shownInMessage(file + ": " + what));
}

}  // namespace sphera::mol2dat
