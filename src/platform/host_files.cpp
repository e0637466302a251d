// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Listing a folder, for every system the machine runs on.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "platform/host.h"

namespace sphera::host {
namespace {

struct FolderCloser {
  void operator()(DIR* folder) const { closedir(folder); }
};

}  // namespace

std::optional<std::vector<FolderFile>> regularFiles(const std::string& folder) {
  const std::unique_ptr<DIR, FolderCloser> stream(opendir(folder.c_str()));
  if (!stream) return std::nullopt;
  const int folderFd = dirfd(stream.get());
  std::vector<FolderFile> files;
  while (const dirent* entry = readdir(stream.get())) {
    struct stat status {};
    if (fstatat(folderFd, entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) continue;
    files.push_back({entry->d_name, static_cast<std::uintmax_t>(status.st_size), status.st_mtime});
  }
  return files;
}

}  // namespace sphera::host
