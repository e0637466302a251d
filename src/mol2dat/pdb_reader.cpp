// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The Protein Data Bank format: fixed columns, one record per line.
#include <cctype>

#include "mol2dat/elements.h"
#include "mol2dat/readers.h"
#include "mol2dat/text_lines.h"
#include "platform/text.h"

namespace sphera::mol2dat {
namespace {

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Atom names put the element right-aligned in columns 13-14, so " CA " is a
// carbon and "CA  " a calcium. Hydrogens with four-character names ("HG11")
// start in column 13 although their element has one letter.
std::string elementFromAtomName(std::string_view name) {
  std::string field(name);
  field.resize(4, ' ');
  if (!isLetter(field[0])) return isLetter(field[1]) ? std::string(1, field[1]) : std::string();
  if (field[0] == 'H' && field.find(' ') == std::string::npos) return "H";
  if (isLetter(field[1])) {
    std::string two = field.substr(0, 2);
    if (findElement(two)) return two;
  }
  return std::string(1, field[0]);
}

}  // namespace

std::vector<SourceAtom> readPdb(std::string_view text, const std::string& file) {
  std::vector<SourceAtom> atoms;
  std::vector<std::string_view> lines = splitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    const int lineNumber = static_cast<int>(i) + 1;
    if (line.starts_with("ENDMDL") || line.starts_with("END ") || line == "END") break;
    if (!line.starts_with("ATOM  ") && !line.starts_with("HETATM")) continue;
    char altLoc = line.size() > 16 ? line[16] : ' ';
    if (altLoc != ' ' && altLoc != 'A' && altLoc != '1') continue;
    if (line.size() < 54) rejectAt(file, lineNumber, "missing coordinates");
    SourceAtom atom;
    atom.x = parseCoordinate(columns(line, 30, 8), file, lineNumber);
    atom.y = parseCoordinate(columns(line, 38, 8), file, lineNumber);
    atom.z = parseCoordinate(columns(line, 46, 8), file, lineNumber);
    atom.element = std::string(trimmed(columns(line, 76, 2)));
    if (atom.element.empty()) atom.element = elementFromAtomName(columns(line, 12, 4));
    if (atom.element.empty()) rejectAt(file, lineNumber, "no element in the record or atom name");
    atom.line = lineNumber;
    atoms.push_back(std::move(atom));
  }
  return atoms;
}

}  // namespace sphera::mol2dat
