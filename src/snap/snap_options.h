// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/picture_aspect.h"
#include "mol2dat/converter.h"

namespace sphera::snap {

extern const char* const kUsage;

// A GIF cannot show frames faster than this: browsers stretch shorter
// delays to a tenth of a second.
inline constexpr int kMostFramesPerSecond = 50;

// Enough for a wall: the sixteen-colour sheet at 4:3 becomes 5120x3840.
inline constexpr int kLargestScale = 8;

// More worker processes than this would only wait on one another.
inline constexpr int kMostJobs = 1024;

// --shard K/N: the records numbered K, K + N, K + 2N, ... of the whole run.
struct Shard {
  int index = 1;
  int count = 1;
};

struct SnapOptions {
  std::string input;                // the first of `inputs`
  std::vector<std::string> inputs;  // every input, in order
  int program = 16;                 // 4 or 16
  std::string theta = "30";         // typed at the prompt as given
  std::optional<std::string> sheet;
  std::optional<std::string> spin;
  std::optional<std::string> strip;
  std::optional<PictureAspect> aspect;  // unset: SPHERA_RECORD_ASPECT, else native
  std::optional<int> fps;               // unset: SPHERA_FPS, else 30
  std::optional<std::string> link;      // the page's address: print a link instead
  bool force = false;                   // replace read-only outputs too
  int scale = 1;                        // every picture's pixels as blocks this many a side
  // How molecules are read and which atoms are drawn, as in mol2dat; its
  // `input` is unused, and --smiles or --inchi stand for INPUT.
  mol2dat::Options convert;
  // Many molecules into one folder with a gallery page (--out-dir).
  std::optional<std::string> outDir;
  std::optional<int> jobs;  // unset: the cores this process may use
  bool resume = false;
  std::optional<Shard> shard;
  bool mergeGallery = false;  // the inputs are gallery folders to index in one page
  bool help = false;
  bool version = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name.
SnapOptions parseSnapOptions(const std::vector<std::string>& args);

}  // namespace sphera::snap
