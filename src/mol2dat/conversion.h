// From a parsed command line to the files written: choosing the reader,
// picking molecules, residue discs, the checks and the summary lines.
#pragma once

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "mol2dat/converter.h"

namespace sphera::mol2dat {

// Runs a conversion; returns the exit status (0 done, 1 failed).
int runConversion(const Options& options, std::ostream& out, std::ostream& err);

// What --list-formats prints.
std::string formatList();

// Up to 8 characters of a DOS name from any text: letters and digits in
// upper case, '_' and '-'; empty when none are left.
std::string dosBase(std::string_view text);

// A distinct 8.3 name for molecule `number` of a file written out whole:
// its title's, else the input's name with the number; taken names are
// recorded in `used` and never given twice.
std::string moleculeFileName(std::string_view title, std::string_view inputBase, int number,
                             std::set<std::string>& used);

}  // namespace sphera::mol2dat
