// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Proteins and nucleic acids too large for one disc per atom: one disc per
// residue instead, centred on the residue's atoms and covering them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/dat_file.h"
#include "mol2dat/structure.h"

namespace sphera::mol2dat {

enum class ResidueColours { Kind, Chain };

struct ResidueOptions {
  ResidueColours colours = ResidueColours::Kind;
  bool waters = false;   // waters are left out unless asked for
  bool ligands = false;  // hetero groups other than water as their atoms
};

struct ResidueDiscs {
  std::vector<DatRecord> records;
  int residues = 0;     // discs that stand for a residue
  int ligandAtoms = 0;  // discs that are atoms of a ligand
  int waters = 0;       // waters left out
};

// Residue names that are water.
bool isWater(std::string_view name);

// The colour of a residue's disc by its kind: hydrophobic, polar, acidic,
// basic, nucleotide, water, anything else.
int residueKindColour(std::string_view name);

// Groups the atoms (already turned into records, so their radii are known)
// by residue in file order: a residue starts wherever the residue fields
// (chain, number as written, insertion code, name) change from the atom
// before. A residue's disc sits at the mean
// of its atoms' centres; its radius is the largest distance from there to an
// atom's centre plus that atom's radius, so the disc covers every atom.
ResidueDiscs residueDiscs(std::span<const DatRecord> atoms, std::span<const AtomResidue> residues,
                          const ResidueOptions& options);

}  // namespace sphera::mol2dat
