// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a run's inputs, each by the way that holds one molecule at a time.
#include "snap/batch_inputs.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "mol2dat/conversion.h"
#include "platform/text.h"
#include "snap/record_stream.h"

namespace sphera::snap {

namespace {

namespace fs = std::filesystem;

// A SMILES file's line longer than this is no molecule the viewer holds.
constexpr std::size_t kLongestSmilesLine = std::size_t{64} * 1024;

std::string extensionOf(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool isSmilesFile(const std::string& path) {
  const std::string extension = extensionOf(path);
  return extension == ".smi" || extension == ".smiles";
}

// One molecule a line: the SMILES, then its name after a blank.
void readSmilesFile(const std::string& input, const std::string& stem, const MoleculeSink& sink) {
  std::ifstream in(input, std::ios::binary);
  if (!in) throw mol2dat::ConversionError(input + ": cannot read: " + std::strerror(errno));
  std::streambuf& text = *in.rdbuf();
  int number = 0;
  for (bool end = false; !end;) {
    std::string line;
    bool tooLong = false;
    for (;;) {
      const int c = text.sbumpc();
      if (c == std::char_traits<char>::eof()) {
        end = true;
        break;
      }
      if (c == '\n') break;
      if (line.size() < kLongestSmilesLine)
        line += static_cast<char>(c);
      else
        tooLong = true;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    const std::size_t blank = line.find_first_of(" \t", start);
    const std::size_t nameStart =
        blank == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", blank);
    const std::string title =
        nameStart == std::string::npos ? "" : std::string(trimmed(line.substr(nameStart)));
    Molecule m;
    m.smiles = line.substr(start, blank == std::string::npos ? blank : blank - start);
    m.input = input;
    m.label = input + ": molecule " + std::to_string(++number);
    if (tooLong) m.smiles = "";  // fails in the worker with the library's word for it
    sink(std::move(m), title, stem, number);
  }
}

}  // namespace

// The atoms of a viewer's file: five numbers each.
std::string datCounts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::size_t numbers = 0;
  bool inNumber = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    const bool part = c != ' ' && c != '\t' && c != ',' && c != '\r' && c != '\n' && c != 0x1a;
    if (part && !inNumber) ++numbers;
    inNumber = part;
  }
  const std::size_t atoms = numbers / 5;
  return std::to_string(atoms) + (atoms == 1 ? " atom" : " atoms");
}

void readMolecules(const std::string& input, const mol2dat::Options& convert,
                   const MoleculeSink& sink) {
  const std::string stem = fs::path(input).stem().string();
  if (isSmilesFile(input)) return readSmilesFile(input, stem, sink);
  if (extensionOf(input) == ".dat") {
    Molecule m;
    m.datFile = input;
    m.input = input;
    m.label = input;
    return sink(std::move(m), "", stem, 1);
  }
  const auto take = [&](mol2dat::Structure&& structure, int number) {
    const std::string title = structure.title;
    Molecule m;
    m.structure = std::move(structure);
    m.input = input;
    m.label = input + ": molecule " + std::to_string(number);
    sink(std::move(m), title, stem, number);
  };
  // The built-in formats are read here a molecule at a time; the library
  // reads its own way.
  std::optional<mol2dat::InputFormat> builtin = convert.format;
  if (!builtin && !convert.libraryFormat) builtin = mol2dat::formatFromExtension(input);
  const bool library = convert.reader == mol2dat::ReaderChoice::Library || convert.libraryFormat ||
                       convert.addHydrogens || convert.build3d;
  if (builtin && !library) return RecordStream(input, *builtin).readEach(take);
  mol2dat::Options reading = convert;
  reading.input = input;
  mol2dat::readEachMolecule(reading, take);
}

}  // namespace sphera::snap
