// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The molecules of one input of a run over many: what each is and where it
// came from, read one at a time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mol2dat/converter.h"
#include "mol2dat/structure.h"

namespace sphera::snap {

// One molecule to draw, as the reader gave it: read already, a line of a
// SMILES file to build, or a viewer's file.
struct Molecule {
  std::optional<mol2dat::Structure> structure;
  std::string smiles;
  std::string datFile;  // a viewer's file, drawn as it is
  std::string input;    // the file it is in
  std::string label;    // names it in messages: "lib.sdf: molecule 3"
};

// Told of each molecule with its title, the name to use without one, and
// its number in its file.
using MoleculeSink =
    std::function<void(Molecule&&, std::string_view title, std::string_view fallback, int number)>;

// Reads `input` as `convert` says (its `input` unused), one molecule at a
// time: the built-in formats here, a line at a time for a SMILES file, the
// library's formats through the library, a .DAT whole. Throws
// mol2dat::ConversionError when the input or a record in it cannot be read.
void readMolecules(const std::string& input, const mol2dat::Options& convert,
                   const MoleculeSink& sink);

// What a viewer's file holds, as the page says it: "9 atoms".
std::string datCounts(const std::string& path);

}  // namespace sphera::snap
