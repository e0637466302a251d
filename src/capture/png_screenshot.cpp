// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Finding a free screenshot name and writing the screen under it.
#include "capture/png_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/png_writer.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace sphera {

std::optional<std::string> claimNumberedName(const std::string& folder,
                                             const std::string& extension, const char* what) {
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "sphera-%04d", number);
    std::string path = folder;
    path += '/';
    path += name;
    path += extension;
    // Creating the name exclusively claims it, even against another
    // program saving at the same moment.
    const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (claim < 0) {
      if (errno == EEXIST) continue;
      std::fprintf(stderr, "Cannot save a %s in %s: %s\n", what, shownInMessage(folder).c_str(),
                   std::strerror(errno));
      return std::nullopt;
    }
    close(claim);
    return path;
  }
  std::fprintf(stderr, "Cannot save a %s: sphera-0001%s to sphera-9999%s all exist\n", what,
               extension.c_str(), extension.c_str());
  return std::nullopt;
}

std::optional<std::string> writeNumberedScreenPng(const Screen& screen, const std::string& folder,
                                                  PictureAspect aspect) {
  if (screen.mode() == ScreenMode::None) return std::nullopt;
  std::optional<std::string> path = claimNumberedName(folder, ".png", "screenshot");
  if (!path) return std::nullopt;
  // The PNG replaces our claim.
  if (writeScreenPng(screen, *path, aspect)) return path;
  std::remove(path->c_str());
  return std::nullopt;
}

}  // namespace sphera
