// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The mol2dat program: command line, reading, checking and writing, with
// its streams passed in so that it can run inside tests.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/readers.h"
#include "mol2dat/residues.h"

namespace sphera::mol2dat {

extern const char* const kUsage;

// Which reader reads the input: the built-in one for XYZ, PDB and molfiles,
// the library for the rest, unless forced.
enum class ReaderChoice { Automatic, Builtin, Library };

struct Options {
  std::string input;
  std::optional<std::string> output;
  std::optional<int> first;
  std::optional<InputFormat> format;         // --format naming a built-in format
  std::optional<std::string> libraryFormat;  // --format naming another of the library's
  ReaderChoice reader = ReaderChoice::Automatic;
  std::optional<std::string> smiles;
  std::optional<std::string> inchi;
  std::optional<int> index;  // 1-based
  bool all = false;
  std::optional<ResidueColours> residues;
  bool waters = false;
  bool ligands = false;
  std::vector<std::string> chains;
  bool addHydrogens = false;
  bool build3d = false;
  bool force = false;  // replace a read-only output too
  bool orient = false;
  bool listFormats = false;
  bool help = false;
  bool version = false;
};

// The largest input read; a molecule file of any format is far smaller.
constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// A command line that cannot be followed.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name.
Options parseOptions(const std::vector<std::string>& args);

// The default output name for an input: its base name upper-cased, without
// characters a DOS name cannot hold, cut to 8 characters, plus ".DAT".
// Empty when nothing usable is left.
std::string dosOutputName(std::string_view inputPath);

// Runs the program; returns its exit status: 0 done, 1 the input or the
// output failed, 2 the command line was wrong.
int runMol2dat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sphera::mol2dat
