// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Running the converter in process, as its command line would, for the
// converter's tests.
#pragma once

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mol2dat/converter.h"

namespace sphera::mol2dat::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = runMol2dat(args, out, err);
  return {status, out.str(), err.str()};
}

// The names in `folder`, so a test can see that nothing else was left there.
inline std::set<std::string> folderContents(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename());
  }
  return names;
}

}  // namespace sphera::mol2dat::testing
