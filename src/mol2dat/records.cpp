// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The built-in readers each read one molecule from the start of the text
// they are given; this cuts a file into its molecules and hands each reader
// the text from its molecule's first line.
#include "mol2dat/records.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>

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
// The reader sees its own record alone, lines `first` to `end` (0-based,
// `end` not included), so that the work for a file stays linear in its
// size however many records it holds.
std::vector<SourceAtom> readFrom(std::string_view text, const std::vector<std::size_t>& starts,
                                 std::size_t first, std::size_t end, const std::string& file,
                                 InputFormat format) {
  const int offset = static_cast<int>(first);
  const std::size_t from = starts[first];
  const std::size_t to = end < starts.size() ? starts[end] : text.size();
  try {
    std::vector<SourceAtom> atoms = readMolecule(text.substr(from, to - from), file, format);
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

// Which records are read: all, or only one, the others only counted.
struct Wanted {
  std::optional<int> only;
  bool operator()(int number) const { return !only || *only == number; }
};

int readXyzFrames(std::string_view text, const std::vector<std::string_view>& lines,
                  const std::vector<std::size_t>& starts, const std::string& file,
                  const StructureSink& sink, Wanted wanted) {
  std::size_t first = 0;
  int number = 1;
  for (; first < lines.size(); ++number) {
    // After the first frame, whatever does not start with a count is not a
    // frame and is left alone, as single-frame files may carry notes there.
    const long count = parseWholeNumber<long>(trimmed(lines[first])).value_or(-1);
    const bool isCount = count >= 0;
    if (number > 1 && !isCount) break;
    // A count beyond the file's lines is the reader's to word.
    const std::size_t end = isCount && static_cast<std::size_t>(count) <= lines.size()
                                ? first + static_cast<std::size_t>(count) + 2
                                : lines.size();
    if (wanted(number)) {
      Structure structure;
      structure.atoms = readFrom(text, starts, first, end, file, InputFormat::Xyz);
      if (first + 1 < lines.size()) structure.title = std::string(trimmed(lines[first + 1]));
      sink(std::move(structure), number);
    }
    if (!isCount) return number;
    first += static_cast<std::size_t>(count) + 2;
  }
  return number - 1;
}

int readSdRecords(std::string_view text, const std::vector<std::string_view>& lines,
                  const std::vector<std::size_t>& starts, const std::string& file,
                  const StructureSink& sink, Wanted wanted) {
  std::size_t first = 0;
  int number = 1;
  for (; first < lines.size(); ++number) {
    std::size_t last = first;
    while (last < lines.size() && !lines[last].starts_with("$$$$")) ++last;
    bool blank = true;
    for (std::size_t i = first; i < last && blank; ++i) blank = isBlank(lines[i]);
    if (blank && number > 1) break;
    if (wanted(number)) {
      Structure structure;
      structure.atoms = readFrom(text, starts, first, last, file, InputFormat::Mol);
      structure.title = std::string(trimmed(lines[first]));
      // The program line gives the dimensions in columns 21-22.
      if (first + 1 < lines.size() && columns(lines[first + 1], 20, 2) == "2D")
        structure.dimensions = 2;
      sink(std::move(structure), number);
    }
    first = last + 1;
  }
  return number - 1;
}

int readPdbModels(std::string_view text, const std::vector<std::string_view>& lines,
                  const std::vector<std::size_t>& starts, const std::string& file,
                  const StructureSink& sink, Wanted wanted) {
  std::vector<std::size_t> models;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].starts_with("MODEL")) models.push_back(i);
  if (models.empty()) models.push_back(0);
  for (std::size_t m = 0; m < models.size(); ++m) {
    const int number = static_cast<int>(m) + 1;
    if (!wanted(number)) continue;
    const std::size_t end = m + 1 < models.size() ? models[m + 1] : lines.size();
    Structure structure;
    structure.atoms = readFrom(text, starts, models[m], end, file, InputFormat::Pdb);
    for (const SourceAtom& atom : structure.atoms)
      structure.residues.push_back(pdbResidue(lines[static_cast<std::size_t>(atom.line) - 1]));
    sink(std::move(structure), number);
  }
  return static_cast<int>(models.size());
}

}  // namespace

AtomResidue pdbResidue(std::string_view line) {
  AtomResidue residue;
  residue.name = std::string(trimmed(columns(line, 17, 3)));
  residue.chain = std::string(trimmed(columns(line, 21, 1)));
  residue.numberText = std::string(trimmed(columns(line, 22, 4)));
  residue.number = parseWholeNumber<int>(residue.numberText).value_or(0);
  std::string_view insertion = columns(line, 26, 1);
  residue.insertion = insertion.empty() ? ' ' : insertion[0];
  residue.hetero = line.starts_with("HETATM");
  return residue;
}

int readBuiltinRecords(std::string_view text, const std::string& file, InputFormat format,
                       const StructureSink& sink, std::optional<int> only) {
  const std::vector<std::string_view> lines = splitLines(text);
  const std::vector<std::size_t> starts = lineStarts(text);
  if (lines.empty()) {
    // The readers word an empty file themselves.
    Structure structure;
    structure.atoms = readMolecule(text, file, format);
    sink(std::move(structure), 1);
    return 1;
  }
  const Wanted wanted{only};
  switch (format) {
    case InputFormat::Xyz:
      return readXyzFrames(text, lines, starts, file, sink, wanted);
    case InputFormat::Mol:
      return readSdRecords(text, lines, starts, file, sink, wanted);
    case InputFormat::Pdb:
      return readPdbModels(text, lines, starts, file, sink, wanted);
  }
  return 0;
}

}  // namespace sphera::mol2dat
