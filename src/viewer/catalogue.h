// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The molecule catalogue: the directory listing read back as a menu.
#pragma once

#include <string>

#include "viewer/state.h"

namespace sphera {

class Machine;
class TextFile;
struct DisplayProfile;

// Runs "DIR *.dat > TEMP.DIR" and keeps every listing line containing "DAT".
void makeCatalogue(Machine& machine, MoleculeCatalogue& catalogue);

// Reads an open listing to its end into the catalogue, keeping the first 20
// lines that contain "DAT".
void readCatalogue(TextFile& file, MoleculeCatalogue& catalogue);

// Shows the menu until a valid answer and returns the compact file name.
// In a program whose empty answer ends it, that answer throws `ProgramEnd`.
std::string chooseMolecule(Machine& machine, const DisplayProfile& profile,
                           const MoleculeCatalogue& catalogue);

// The entry with its 9th character made "." and every blank dropped.
// "Illegal function call" for an entry shorter than 9 characters.
std::string compactFileName(const std::string& entry);

}  // namespace sphera
