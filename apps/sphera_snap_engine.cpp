// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap4 and sphera-snap16: the engines sphera-snap starts, one per
// program. They take sphera-snap's own command line.
#include <iostream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "snap/snap_engine.h"
#include "snap/snap_options.h"

int main(int argc, char** argv) {
  using namespace sphera::snap;
  const std::vector<std::string> args(argv + 1, argv + argc);
  SnapOptions options;
  try {
    options = parseSnapOptions(args);
  } catch (const UsageError& error) {
    std::cerr << "sphera-snap: " << sphera::shownInMessage(error.what()) << "\n" << kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  return runSnapEngine(options, std::cout, std::cerr);
}
