// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the options shared by mol2dat and sphera-snap.
#include "mol2dat/atom_choices.h"

#include "mol2dat/openbabel_reader.h"
#include "platform/text.h"

namespace sphera::mol2dat {

namespace {

// Turns command-line arguments into fields of Options, refusing bad values with a UsageError that
// quotes them. takeAtomChoice() handles one argument at a time and passes values to the small
// parsers here, moving the caller's index when a value is an argument of its own.
// checkAtomChoices() belongs after the last argument, because it judges options against each other
// and they may come in either order.
int parseFirst(const std::string& text) {
  const int n = parseWholeNumber<int>(text).value_or(0);
  if (n < 1 || n > kMaxAtoms)
    throw UsageError("--first needs a whole number from 1 to " + std::to_string(kMaxAtoms) +
                     ", not '" + text + "'");
  return n;
}

// A built-in name is tried first, then the library's codes. At most one of the two fields is set
// afterwards, and clearing libraryFormat lets a later --format fully replace an earlier one.
void parseFormat(const std::string& text, Options& options) {
  options.format = formatFromName(text);
  options.libraryFormat.reset();
  if (options.format) return;
  if (libraryReads(text)) {
    options.libraryFormat = text;
    return;
  }
  throw UsageError("--format must be xyz, pdb or mol" +
                   std::string(libraryAvailable() ? " or a code from --list-formats" : "") +
                   ", not '" + text + "'");
}

ReaderChoice parseReader(const std::string& text) {
  if (text == "builtin") return ReaderChoice::Builtin;
  if (text == "openbabel") return ReaderChoice::Library;
  throw UsageError("--reader must be builtin or openbabel, not '" + text + "'");
}

int parseIndex(const std::string& text) {
  // Text that is not a whole number becomes 0 and so fails the same range test as a real 0.
  const int n = parseWholeNumber<int>(text).value_or(0);
  if (n < 1) throw UsageError("--index needs a whole number from 1, not '" + text + "'");
  return n;
}

std::vector<std::string> parseChains(const std::string& text) {
  std::vector<std::string> chains;
  std::size_t start = 0;
  // Empty names are skipped: "A,,B" gives A and B, while "" or "," gives none and is refused
  // below. Blanks are kept, so "A, B" asks for a chain named " B". After the last name start is
  // one past the size, which ends the loop.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) chains.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (chains.empty()) throw UsageError("--chain needs a chain name");
  return chains;
}

}  // namespace

bool takeAtomChoice(const std::vector<std::string>& args, std::size_t& i, Options& options) {
  // Refers to the option itself, and still does after i has moved on to its value.
  const std::string& arg = args[i];
  // "--name VALUE" or "--name=VALUE".
  const auto valued = [&](const char* name, std::string& value) {
    const std::string option = name;
    if (arg == option) {
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      // The next argument is taken whatever it looks like: "--first --orient" hands "--orient" to
      // parseFirst(), which refuses it.
      value = args[++i];
      return true;
    }
    // The "=" is part of the match, so a longer option that merely begins with this name is not
    // taken. "--first=" matches with an empty value, left to the parser to refuse.
    if (!arg.starts_with(option + "=")) return false;
    value = arg.substr(option.size() + 1);
    return true;
  };
  std::string value;
  if (arg == "--orient") {
    options.orient = true;
  } else if (valued("--first", value)) {
    options.first = parseFirst(value);
  } else if (valued("--format", value)) {
    parseFormat(value, options);
  } else if (valued("--reader", value)) {
    options.reader = parseReader(value);
  } else if (arg == "--list-formats") {
    options.listFormats = true;
  } else if (arg == "--smiles") {
    // The name has already matched in full, so this call either takes the next argument or throws,
    // and its result needs no test.
    valued("--smiles", value);
    options.smiles = value;
  } else if (arg == "--inchi") {
    valued("--inchi", value);
    options.inchi = value;
  } else if (valued("--index", value)) {
    options.index = parseIndex(value);
  } else if (arg == "--residues" || arg == "--residues=kind") {
    // A bare --residues leaves the next argument alone. A word other than kind or chain after the
    // "=" matches no branch and ends in the false below.
    options.residues = ResidueColours::Kind;
  } else if (arg == "--residues=chain") {
    options.residues = ResidueColours::Chain;
  } else if (arg == "--waters") {
    options.waters = true;
  } else if (arg == "--ligands") {
    options.ligands = true;
  } else if (valued("--chain", value)) {
    options.chains = parseChains(value);
  } else if (arg == "--add-hydrogens") {
    options.addHydrogens = true;
  } else if (arg == "--build-3d") {
    options.build3d = true;
  } else {
    // Neither i nor options has been changed here, so the caller can try the argument as something
    // else.
    return false;
  }
  return true;
}

void checkAtomChoices(const Options& options) {
  if (options.smiles && options.inchi)
    throw UsageError("--smiles and --inchi are one molecule each");
  // With both options given, the message names --waters only.
  if ((options.waters || options.ligands) && !options.residues)
    throw UsageError(std::string(options.waters ? "--waters" : "--ligands") +
                     " goes with --residues");
  // What follows concerns only builds without the library.
  if (libraryAvailable()) return;
  // The first match is the one reported: --smiles together with --build-3d names --smiles.
  const char* needs = options.smiles                            ? "--smiles"
                      : options.inchi                           ? "--inchi"
                      : options.reader == ReaderChoice::Library ? "--reader openbabel"
                      : options.addHydrogens                    ? "--add-hydrogens"
                      : options.build3d                         ? "--build-3d"
                                                                : nullptr;
  if (needs)
    throw UsageError(std::string(needs) +
                     " needs Open Babel, which this mol2dat was built without");
}

}  // namespace sphera::mol2dat
