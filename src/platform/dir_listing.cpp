// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS directory listing that the built-in `DIR` command writes.
#include "platform/dir_listing.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"

namespace sphera {
namespace {

constexpr std::size_t kBaseColumns = 8;
constexpr std::size_t kExtensionColumns = 3;
constexpr const char* kLineEnd = "\r\n";

// One field of a name as DOS compares it: upper case, blank-padded to its
// width, with `*` standing for `?` up to the end of the field.
std::string field(std::string_view text, std::size_t width) {
  std::string result;
  for (char c : text) {
    if (result.size() == width) break;
    if (c == '*') {
      result.resize(width, '?');
      break;
    }
    result += c;
  }
  result.resize(width, ' ');
  return upperCase(result);
}

bool fieldMatches(const std::string& pattern, const std::string& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

// The first 12 columns of the file's line; sorting by them sorts the listing.
std::string nameColumns(const DosFile& file) {
  return field(file.base, kBaseColumns) + " " + field(file.extension, kExtensionColumns);
}

}  // namespace

bool matchesWildcard(std::string_view pattern, const DosFile& file) {
  const std::size_t dot = pattern.find('.');
  const std::string_view basePattern = pattern.substr(0, dot);
  const std::string_view extensionPattern =
      dot == std::string_view::npos ? std::string_view("*") : pattern.substr(dot + 1);
  return fieldMatches(field(basePattern, kBaseColumns), field(file.base, kBaseColumns)) &&
         fieldMatches(field(extensionPattern, kExtensionColumns),
                      field(file.extension, kExtensionColumns));
}

std::string listingLine(const DosFile& file) {
  std::tm local{};
  localtime_r(&file.modified, &local);
  const int hour = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char tail[64];
  std::snprintf(tail, sizeof tail, " %9ju %02d-%02d-%02d %2d:%02d%c", file.sizeBytes,
                local.tm_mon + 1, local.tm_mday, local.tm_year % 100, hour, local.tm_min,
                local.tm_hour < 12 ? 'a' : 'p');
  return nameColumns(file) + tail;
}

std::string directoryListing(std::string_view pattern, std::string_view folderPath,
                             std::vector<DosFile> files) {
  std::string text = std::string(" Volume in drive C has no label") + kLineEnd;
  text += " Directory of ";
  // A folder's name may hold any bytes; the listing is read back as text.
  text += shownInMessage(folderPath);
  text += kLineEnd;
  text += kLineEnd;

  std::erase_if(files, [&](const DosFile& file) { return !matchesWildcard(pattern, file); });
  if (files.empty()) return text + "File not found" + kLineEnd;
  std::sort(files.begin(), files.end(),
            [](const DosFile& a, const DosFile& b) { return nameColumns(a) < nameColumns(b); });
  std::uintmax_t totalBytes = 0;
  for (const DosFile& file : files) {
    text += listingLine(file) + kLineEnd;
    totalBytes += file.sizeBytes;
  }
  char summary[64];
  std::snprintf(summary, sizeof summary, "%9zu File(s) %9ju bytes", files.size(), totalBytes);
  return text + summary + kLineEnd;
}

}  // namespace sphera
