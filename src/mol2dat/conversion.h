// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// From a parsed command line to the files written: choosing the reader,
// picking molecules, residue discs, the checks and the summary lines.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "mol2dat/converter.h"
#include "mol2dat/structure.h"

namespace sphera::mol2dat {

// One molecule made ready for the viewer.
struct Conversion {
  std::string datBytes;  // the .DAT file's bytes
  std::string title;     // the molecule's own name, if it has one
  // What was written, for the summary line: "12 atoms", "first 200 of 201
  // atoms", "198 residues from 1568 atoms".
  std::string counts;
  int number = 1;      // which molecule of the input this is
  int count = 1;       // how many the input holds (at least, when `unread` is set)
  std::string unread;  // why the molecules after it could not be counted
};

// Reads the molecule the options ask for (the input's --index-th, by
// default its first, or the one a line notation gives) and makes it ready
// for the viewer with every choice the options make: chains, residue discs,
// the first N, the principal axes. Writes nothing. Throws ConversionError,
// worded for the user, when it cannot.
Conversion convertMolecule(const Options& options);

// Hands each molecule of options.input to `sink` in file order, read as
// the options choose, without converting it: for runs that convert every
// molecule of several files, each elsewhere. Throws ConversionError when
// the input cannot be read or a record is broken (the ones after it are
// not read).
void readEachMolecule(const Options& options, const StructureSink& sink);

// One molecule read by readEachMolecule, made ready for the viewer with
// every choice the options make; `name` names it in messages.
Conversion convertReadMolecule(Structure structure, const std::string& name,
                               const Options& options);

// Runs a conversion; returns the exit status (0 done, 1 failed).
int runConversion(const Options& options, std::ostream& out, std::ostream& err);

// What --list-formats prints.
std::string formatList();

// Up to 8 characters of a DOS name from any text: letters and digits in
// upper case, '_' and '-'; empty when none are left.
std::string dosBase(std::string_view text);

// A distinct 8.3 name for molecule `number` of a file written out whole:
// its title's, else the input's name with the number; taken names are
// recorded in `used` and never given twice.
std::string moleculeFileName(std::string_view title, std::string_view inputBase, int number,
                             std::set<std::string>& used);

}  // namespace sphera::mol2dat
