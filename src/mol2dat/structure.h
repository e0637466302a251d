// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// One molecule as the converter handles it after reading, whichever reader
// read it: the atoms, where the format has them their residues, and how many
// dimensions its coordinates really have.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mol2dat/molecule.h"

namespace sphera::mol2dat {

// The residue an atom belongs to, as a protein or nucleic acid file names it.
struct AtomResidue {
  std::string name;   // "ALA", "HOH", "DA"
  std::string chain;  // "A"; may be empty
  int number = 0;
  std::string numberText;  // as written, where a number may not parse (hybrid-36)
  char insertion = ' ';
  bool hetero = false;  // a HETATM record: ligand, water, ion
};

struct Structure {
  std::string title;  // the record's own name, if it has one
  std::vector<SourceAtom> atoms;
  std::vector<AtomResidue> residues;  // one per atom, or none at all
  int dimensions = 3;                 // 2 for a flat drawing, 0 for a line notation
};

// Receives each molecule of a file in turn with its 1-based number.
using StructureSink = std::function<void(Structure&&, int number)>;

}  // namespace sphera::mol2dat
