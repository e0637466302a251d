// mol2dat: makes molecule files for the viewer from XYZ, PDB and molfiles.
#include <iostream>
#include <string>
#include <vector>

#include "mol2dat/converter.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  // Ctrl-C while the output is written must not leave its temporary behind.
  sphera::removeTemporariesOnFatalSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  return sphera::mol2dat::runMol2dat(args, std::cout, std::cerr);
}
