// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Files that hold several molecules in the built-in formats: the records of
// an SD file, the models of a PDB file, the frames of an XYZ trajectory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "mol2dat/readers.h"
#include "mol2dat/structure.h"

namespace sphera::mol2dat {

// Hands every molecule of the text to `sink` in file order, or with `only`
// that one alone (the others are counted, not read). Returns how many the
// text holds. Line numbers, in atoms and in errors, count from the start of
// the whole file. A PDB file's atoms come with their residues; an SD record
// marked as a 2D drawing says so in its dimensions.
int readBuiltinRecords(std::string_view text, const std::string& file, InputFormat format,
                       const StructureSink& sink, std::optional<int> only = std::nullopt);

// The residue fields of a PDB ATOM or HETATM record.
AtomResidue pdbResidue(std::string_view line);

}  // namespace sphera::mol2dat
