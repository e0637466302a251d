// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the shared settings.
#include "backends/common/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/text.h"

namespace sphera {

// Turns environment variables into checked settings: a bad frame rate falls back to the default,
// while a bad picture shape comes back as nullopt for the caller to handle.
int framesPerSecondSetting() {
  const char* setting = std::getenv("SPHERA_FPS");
  if (setting == nullptr || *setting == '\0') return kDefaultFramesPerSecond;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  // Overflow needs no check of its own, as strtol clamps to the limits of long, outside the range;
  // "30x" stops at the x and is refused.
  if (*end != '\0' || value < 1 || value > 240) {
    std::fprintf(stderr, "SPHERA_FPS must be a whole number from 1 to 240; using %d\n",
                 kDefaultFramesPerSecond);
    return kDefaultFramesPerSecond;
  }
  return static_cast<int>(value);
}

std::optional<PictureAspect> pictureAspectSetting() {
  const char* setting = std::getenv("SPHERA_RECORD_ASPECT");
  const std::optional<PictureAspect> aspect =
      parsePictureAspect(setting == nullptr ? std::string_view{} : std::string_view{setting});
  if (!aspect)
    std::fprintf(stderr, "SPHERA_RECORD_ASPECT must be 1:1 or 4:3, not %s\n",
                 shownInMessage(setting).c_str());
  return aspect;
}

}  // namespace sphera
