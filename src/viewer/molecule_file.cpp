// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Molecule data files: read afresh at every frame, because the geometry
// turns and projects the table in place. The bounds come out the same each
// time, and so does the centre the geometry turns about.
#include "viewer/molecule_file.h"

#include <string>

#include "platform/failure.h"
#include "platform/text_file.h"

namespace sphera {
namespace {

void widen(float value, float& low, float& high) {
  if (value > high) high = value;
  if (value < low) low = value;
}

}  // namespace

float atomColour(ColourRule rule, float typeCode) {
  switch (rule) {
    case ColourRule::FoldOntoThree:
      if (typeCode == 4.0F || typeCode == 7.0F || typeCode == 10.0F) return 1.0F;
      if (typeCode == 5.0F || typeCode == 8.0F || typeCode == 11.0F) return 2.0F;
      if (typeCode == 6.0F || typeCode == 9.0F || typeCode == 12.0F) return 3.0F;
      return typeCode;
    case ColourRule::TypeCode:
      return typeCode == 8.0F ? 16.0F : typeCode;
  }
  return typeCode;
}

void loadMolecule(const DisplayProfile& profile, TextFile& file, const std::string& name,
                  AtomTable& table) {
  file.open(name);
  table.xmin = table.ymin = table.zmin = 1000000.0F;
  table.xmax = table.ymax = table.zmax = -1000000.0F;
  table.count = 0;
  while (!file.atEnd()) {
    // Stopping at the table's end would quietly draw part of a molecule.
    if (table.count == AtomTable::kCapacity) {
      throw Failure("Molecule has more than " + std::to_string(AtomTable::kCapacity) + " atoms",
                    Site::MoleculeCapacity);
    }
    table.count = wholeFrom(long{table.count} + 1);
    Atom& atom = table.rows[table.count];
    atom.typeCode = file.readNumber();
    atom.x = file.readNumber();
    atom.y = file.readNumber();
    atom.z = file.readNumber();
    atom.radius = file.readNumber();
    atom.colour = atomColour(profile.colourRule, atom.typeCode);
    widen(atom.x, table.xmin, table.xmax);
    widen(atom.y, table.ymin, table.ymax);
    widen(atom.z, table.zmin, table.zmax);
  }
}

}  // namespace sphera
