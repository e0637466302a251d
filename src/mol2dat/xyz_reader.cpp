// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The XYZ format: the simplest exchange format, one atom per line after a
// count and a comment.
#include "mol2dat/readers.h"
#include "mol2dat/text_lines.h"
#include "platform/text.h"

namespace sphera::mol2dat {

// Reads the atom count from the first line, then takes that many atoms from the third line on,
// splitting each into fields and parsing three coordinates. The second line is skipped unread, and
// lines after the last counted atom are ignored.
std::vector<SourceAtom> readXyz(std::string_view text, const std::string& file) {
  std::vector<std::string_view> lines = splitLines(text);
  if (lines.empty()) reject(file, "empty file");
  std::string_view countText = trimmed(lines[0]);
  // Unparsable text becomes -1 and so shares the rejection of negative counts; zero passes and
  // gives an empty list.
  const long count = parseWholeNumber<long>(countText).value_or(-1);
  if (count < 0) rejectAt(file, 1, "bad atom count " + quotedInput(countText));

  std::vector<SourceAtom> atoms;
  for (long i = 0; i < count; ++i) {
    const int lineNumber = static_cast<int>(i) + 3;
    if (static_cast<std::size_t>(lineNumber) > lines.size())
      rejectAt(file, lineNumber,
               "file ends after " + std::to_string(i) + " of " + std::to_string(count) + " atoms");
    std::vector<std::string_view> fields = splitFields(lines[lineNumber - 1]);
    if (fields.empty()) rejectAt(file, lineNumber, "empty line where an atom was expected");
    // Fields after the fourth are ignored.
    if (fields.size() < 4) rejectAt(file, lineNumber, "missing coordinates");
    SourceAtom atom;
    atom.element = std::string(fields[0]);
    atom.x = parseCoordinate(fields[1], file, lineNumber);
    atom.y = parseCoordinate(fields[2], file, lineNumber);
    atom.z = parseCoordinate(fields[3], file, lineNumber);
    atom.line = lineNumber;
    atoms.push_back(std::move(atom));
  }
  return atoms;
}

}  // namespace sphera::mol2dat
