// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// DOS names for the files of a folder.
//
// The program only knows 8.3 names: up to eight characters, a dot and up to
// three more, in one case. Every regular file of a folder gets such a short
// name: its own name upper-cased when that is already a valid 8.3 name,
// otherwise an alias like "CAFFEI~1.DAT". Names are handed out in the byte
// order of the real names, so the same folder gives the same aliases on
// every run.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sphera {

struct DosFile {
  std::string realName;
  std::string base;       // 1 to 8 characters, upper case
  std::string extension;  // 0 to 3 characters, upper case
  std::uintmax_t sizeBytes = 0;
  std::time_t modified = 0;

  // "BASE.EXT", or "BASE" without an extension.
  std::string shortName() const;
};

// True for a name that is already a valid 8.3 name, in any case.
bool isShortName(std::string_view name);

// True for a name of a file in the current folder: not empty, no folder
// part (slash, backslash, drive colon, "." or ".."), no wildcard and no
// control character.
bool isPlainName(std::string_view name);

// Short names for `names`, given in byte order; the result is in the same
// order, each upper-case and unique ignoring case.
std::vector<std::string> shortNamesFor(const std::vector<std::string>& names);

// The regular files of `folder` (symbolic links count as what they point
// to), in the byte order of their real names, with their short names.
std::vector<DosFile> listDosFiles(const std::string& folder = ".");

// The current folder's files, as listDosFiles gives them; their short names
// are kept as the folder's names until the next listing.
std::vector<DosFile> listCurrentFolder();

// The real name of the file of the current folder that a DOS name (any
// case) stands for: a kept short name first, else a real name that alone
// matches ignoring case. The names are kept from the last listing of the
// folder (or worked out at the first look-up in it), so a file created
// later never takes over a name: it is found by its own name only, and its
// alias comes with the next listing. A kept name whose file has gone stands
// for nothing (the file is not found) until the next listing.
std::optional<std::string> findDosFile(std::string_view dosName);

// Drops the kept names, as when a program of the user's has listed the
// folder by its own rules: the next look-up works them out afresh.
void forgetDosNames();

}  // namespace sphera
