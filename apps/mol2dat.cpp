// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// mol2dat: makes molecule files for the viewer from XYZ, PDB and molfiles.
#include <iostream>
#include <string>
#include <vector>

#include "mol2dat/converter.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return sphera::mol2dat::runMol2dat(args, std::cout, std::cerr);
}
