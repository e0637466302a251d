// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap: one command from a molecule file to its sheet and a spinning
// GIF, drawn by the viewer of the program asked for, in this process.
#include <iostream>
#include <string>
#include <vector>

#include "mol2dat/conversion.h"
#include "platform/text.h"
#include "snap/batch.h"
#include "snap/share_link.h"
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
  if (options.version) {
    std::cout << "sphera-snap " << SPHERA_VERSION << "\n";
    return 0;
  }
  if (options.convert.listFormats) {
    std::cout << sphera::mol2dat::formatList();
    return 0;
  }
  if (options.link) return printShareLink(options, std::cout, std::cerr);
  if (options.mergeGallery) return runMergeGallery(options, std::cout, std::cerr);
  if (options.outDir) return runBatch(options, std::cout, std::cerr);
  return runSnap(options, std::cout, std::cerr);
}
