// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The text of a DOS `DIR` listing.
//
// A file line holds the base name in columns 1-8, a blank, the extension in
// columns 10-12, then the size, the date and the time of the last change,
// the layout that readers of such listings rely on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_names.h"

namespace sphera {

// True when the file's short name matches a DOS wildcard pattern (`*` and
// `?`, any case). A pattern without a dot matches every extension, as
// `DIR NAME` lists NAME.*.
bool matchesWildcard(std::string_view pattern, const DosFile& file);

// "BENZENE  DAT      1234 12-23-26  7:01p", in local time.
std::string listingLine(const DosFile& file);

// The whole listing of the files that match `pattern`, sorted by short
// name, with CR LF line ends. `folderPath` is shown in the header as given.
std::string directoryListing(std::string_view pattern, std::string_view folderPath,
                             std::vector<DosFile> files);

}  // namespace sphera
