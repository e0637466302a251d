// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Open Babel behind the converter: every format it reads, SMILES and InChI
// with 3D coordinates built for them, hydrogens added on request. A build
// without the library has the same functions; they say it is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/elements.h"
#include "mol2dat/structure.h"

namespace sphera::mol2dat {

// Whether this build has the library.
bool libraryAvailable();

struct LibraryFormat {
  std::string code;  // "cif", "mol2"
  std::string description;
};

// The formats the library reads, by code.
std::vector<LibraryFormat> libraryFormats();

// Whether the library reads the format of this code.
bool libraryReads(std::string_view code);

// The code of the format the library takes a file name's extension for.
std::optional<std::string> libraryFormatOfFile(std::string_view path);

struct LibraryOptions {
  bool addHydrogens = false;  // complete the hydrogens the file leaves out
  bool build3d = false;       // coordinates for a flat drawing
  // Whether the viewer is to get every atom (no --first, no --residues):
  // a molecule too large for it is then refused before it is built.
  bool everyAtomShown = true;
};

// Building and the force field grow much faster than the atom count; no
// molecule of more atoms than this (hydrogens to be added included) is
// built, and one the viewer could not hold whole is refused before.
constexpr int kMaxBuiltAtoms = 500;

// The builder and force field behind 3D coordinates: a fixed number of
// steps on one thread from a fixed seed, so a run repeats exactly.
constexpr int kCleanupSteps = 250;

// Reads each molecule of a file in turn. Errors name the file and the
// molecule; the library's own chatter never reaches the terminal. The file
// is read whole first, within the size limit of every input, and the
// library reads it in a child process (a crash there is a message).
void readWithLibrary(const std::string& path, const std::string& code,
                     const LibraryOptions& options, const StructureSink& sink);

// A molecule from a line notation ("smi" or "inchi"), with its hydrogens
// and 3D coordinates. `label` names it in errors.
Structure fromLineNotation(std::string_view text, const std::string& code, const std::string& label,
                           const LibraryOptions& options = {});

// An element that the table lacks, as the library knows it: its van der
// Waals radius and the colour such elements share (light magenta).
std::optional<Element> libraryElement(std::string_view symbol);

constexpr int kOtherElementColour = 13;

}  // namespace sphera::mol2dat
