// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The MDL molfile (V2000): a three-line header, a counts line and an atom
// block in fixed columns. An SD file is molfiles one after another; the
// first is read.
#include "mol2dat/readers.h"
#include "mol2dat/text_lines.h"
#include "platform/text.h"

namespace sphera::mol2dat {

std::vector<SourceAtom> readMol(std::string_view text, const std::string& file) {
  std::vector<std::string_view> lines = splitLines(text);
  if (lines.size() < 4) reject(file, "file ends before the counts line (line 4)");
  std::string_view counts = lines[3];
  if (counts.find("V3000") != std::string_view::npos)
    rejectAt(file, 4, "V3000 molfiles are not supported, only V2000");
  // The atom count is columns 1-3; a large bond count may touch it, so the
  // columns are read, not blank-separated fields.
  std::string_view countText = trimmed(columns(counts, 0, 3));
  const int count = parseWholeNumber<int>(countText).value_or(-1);
  if (count < 0) rejectAt(file, 4, "bad atom count " + quotedInput(countText));

  std::vector<SourceAtom> atoms;
  for (int i = 0; i < count; ++i) {
    const int lineNumber = i + 5;
    if (static_cast<std::size_t>(lineNumber) > lines.size())
      rejectAt(file, lineNumber,
               "file ends after " + std::to_string(i) + " of " + std::to_string(count) + " atoms");
    std::string_view line = lines[lineNumber - 1];
    if (line.substr(0, 6) == "M  END" || line.substr(0, 4) == "$$$$")
      rejectAt(
          file, lineNumber,
          "atom block ends after " + std::to_string(i) + " of " + std::to_string(count) + " atoms");
    if (trimmed(columns(line, 20, 10)).empty()) rejectAt(file, lineNumber, "missing coordinates");
    SourceAtom atom;
    atom.x = parseCoordinate(columns(line, 0, 10), file, lineNumber);
    atom.y = parseCoordinate(columns(line, 10, 10), file, lineNumber);
    atom.z = parseCoordinate(columns(line, 20, 10), file, lineNumber);
    atom.element = std::string(trimmed(columns(line, 31, 3)));
    if (atom.element.empty()) rejectAt(file, lineNumber, "no element symbol in columns 32-34");
    atom.line = lineNumber;
    atoms.push_back(std::move(atom));
  }
  return atoms;
}

}  // namespace sphera::mol2dat
