// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in readers each read one molecule from the start of the text
// they are given; this cuts a file into its molecules and hands each reader
// the text from its molecule's first line.
#include "mol2dat/records.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "mol2dat/text_lines.h"
#include "platform/text.h"

namespace sphera::mol2dat {
namespace {

// Byte offsets of the start of every line.
std::vector<std::size_t> lineStarts(std::string_view text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    if (at + 1 < text.size()) starts.push_back(at + 1);
  return starts;
}

// A reader that was given the text from line `first` (0-based) counts its
// lines from there; its atoms and its error both get the file's numbering.
std::vector<SourceAtom> readFrom(std::string_view text, const std::vector<std::size_t>& starts,
                                 std::size_t first, const std::string& file, InputFormat format) {
  const int offset = static_cast<int>(first);
  try {
    std::vector<SourceAtom> atoms = readMolecule(text.substr(starts[first]), file, format);
    for (SourceAtom& atom : atoms) atom.line += offset;
    return atoms;
  } catch (const ConversionError& e) {
    const std::string message = e.what();
    const std::string prefix = file + ":";
    if (offset == 0 || !message.starts_with(prefix)) throw;
    const char* digits = message.data() + prefix.size();
    int line = 0;
    auto [end, error] = std::from_chars(digits, message.data() + message.size(), line);
    if (error != std::errc{} || *end != ':') throw;
    throw ConversionError(prefix + std::to_string(line + offset) + end);
  }
}

bool isBlank(std::string_view line) { return trimmed(line).empty(); }

void readXyzFrames(std::string_view text, const std::vector<std::string_view>& lines,
                   const std::vector<std::size_t>& starts, const std::string& file,
                   const StructureSink& sink) {
  std::size_t first = 0;
  for (int number = 1; first < lines.size(); ++number) {
    // After the first frame, whatever does not start with a count is not a
    // frame and is left alone, as single-frame files may carry notes there.
    const long count = parseWholeNumber<long>(trimmed(lines[first])).value_or(-1);
    const bool isCount = count >= 0;
    if (number > 1 && !isCount) return;
    Structure structure;
    structure.atoms = readFrom(text, starts, first, file, InputFormat::Xyz);
    if (first + 1 < lines.size()) structure.title = std::string(trimmed(lines[first + 1]));
    sink(std::move(structure), number);
    first += static_cast<std::size_t>(count) + 2;
  }
}

void readSdRecords(std::string_view text, const std::vector<std::string_view>& lines,
                   const std::vector<std::size_t>& starts, const std::string& file,
                   const StructureSink& sink) {
  std::size_t first = 0;
  for (int number = 1; first < lines.size(); ++number) {
    std::size_t last = first;
    while (last < lines.size() && !lines[last].starts_with("$$$$")) ++last;
    bool blank = true;
    for (std::size_t i = first; i < last && blank; ++i) blank = isBlank(lines[i]);
    if (blank && number > 1) return;
    Structure structure;
    structure.atoms = readFrom(text, starts, first, file, InputFormat::Mol);
    structure.title = std::string(trimmed(lines[first]));
    // The program line gives the dimensions in columns 21-22.
    if (first + 1 < lines.size() && columns(lines[first + 1], 20, 2) == "2D")
      structure.dimensions = 2;
    sink(std::move(structure), number);
    first = last + 1;
  }
}

void readPdbModels(std::string_view text, const std::vector<std::string_view>& lines,
                   const std::vector<std::size_t>& starts, const std::string& file,
                   const StructureSink& sink) {
  std::vector<std::size_t> models;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with("MODEL")) models.push_back(i);
  if (models.empty()) models.push_back(0);
  int number = 0;
  for (std::size_t first : models) {
    Structure structure;
    structure.atoms = readFrom(text, starts, first, file, InputFormat::Pdb);
    for (const SourceAtom& atom : structure.atoms)
      structure.residues.push_back(pdbResidue(lines[static_cast<std::size_t>(atom.line) - 1]));
    sink(std::move(structure), ++number);
  }
}

}  // namespace

AtomResidue pdbResidue(std::string_view line) {
  AtomResidue residue;
  residue.name = std::string(trimmed(columns(line, 17, 3)));
  residue.chain = std::string(trimmed(columns(line, 21, 1)));
  residue.number = parseWholeNumber<int>(trimmed(columns(line, 22, 4))).value_or(0);
  std::string_view insertion = columns(line, 26, 1);
  residue.insertion = insertion.empty() ? ' ' : insertion[0];
  residue.hetero = line.starts_with("HETATM");
  return residue;
}

void readBuiltinRecords(std::string_view text, const std::string& file, InputFormat format,
                        const StructureSink& sink) {
  const std::vector<std::string_view> lines = splitLines(text);
  const std::vector<std::size_t> starts = lineStarts(text);
  if (lines.empty()) {
    // The readers word an empty file themselves.
    Structure structure;
    structure.atoms = readMolecule(text, file, format);
    sink(std::move(structure), 1);
    return;
  }
  switch (format) {
    case InputFormat::Xyz:
      return readXyzFrames(text, lines, starts, file, sink);
    case InputFormat::Mol:
      return readSdRecords(text, lines, starts, file, sink);
    case InputFormat::Pdb:
      return readPdbModels(text, lines, starts, file, sink);
  }
}

}  // namespace sphera::mol2dat
