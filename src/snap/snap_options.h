// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap's command line.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "capture/picture_aspect.h"

namespace sphera::snap {

extern const char* const kUsage;

// A GIF cannot show frames faster than this: browsers stretch shorter
// delays to a tenth of a second.
inline constexpr int kMostFramesPerSecond = 50;

struct SnapOptions {
  std::string input;
  int program = 16;          // 4 or 16
  std::string theta = "30";  // typed at the prompt as given
  std::optional<std::string> sheet;
  std::optional<std::string> spin;
  std::optional<std::string> strip;
  std::optional<PictureAspect> aspect;  // unset: SPHERA_RECORD_ASPECT, else native
  std::optional<int> fps;               // unset: SPHERA_FPS, else 30
  std::optional<std::string> link;      // the page's address: print a link instead
  bool force = false;                   // replace read-only outputs too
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
