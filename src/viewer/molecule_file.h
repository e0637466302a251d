// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Molecule data files: five numbers per atom (type code, x, y, z, radius).
#pragma once

#include <string>

#include "viewer/profile.h"
#include "viewer/state.h"

namespace sphera {

class TextFile;

// Opens the file as file number 1, reads every atom with its colour and the
// coordinate bounds, and leaves the file open for the driver to close.
void loadMolecule(const DisplayProfile& profile, TextFile& file, const std::string& name,
                  AtomTable& table);

// The drawing colour of a type code under the profile's rule.
float atomColour(ColourRule rule, float typeCode);

}  // namespace sphera
