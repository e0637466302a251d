// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Readers for the common molecule file formats. Each takes the whole file's
// text and the name to use in messages, and returns the atoms in file order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/molecule.h"

namespace sphera::mol2dat {

enum class InputFormat { Xyz, Pdb, Mol };

// XYZ: an atom count, a comment line, then "El x y z" lines; further
// columns are ignored and only the first frame of a trajectory is read.
std::vector<SourceAtom> readXyz(std::string_view text, const std::string& file);

// PDB: ATOM and HETATM records of the first model. The element comes from
// columns 77-78, or failing that from the atom name. Of alternate locations
// only the unmarked and the first ('A' or '1') are kept.
std::vector<SourceAtom> readPdb(std::string_view text, const std::string& file);

// MDL molfile V2000, or the first molecule of an SD file.
std::vector<SourceAtom> readMol(std::string_view text, const std::string& file);

std::vector<SourceAtom> readMolecule(std::string_view text, const std::string& file,
                                     InputFormat format);

// The format a file name's extension stands for (.xyz, .pdb, .ent, .mol,
// .sdf, any case), if any.
std::optional<InputFormat> formatFromExtension(std::string_view fileName);
// The format named on the command line: "xyz", "pdb" or "mol" (or "sdf").
std::optional<InputFormat> formatFromName(std::string_view name);

}  // namespace sphera::mol2dat
