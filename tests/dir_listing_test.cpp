// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The DOS directory listing: wildcards, columns and layout.
#include "platform/dir_listing.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace sphera {
namespace {

// Checks the directory listing from the inside out: first whether a pattern selects a file, then
// how one file becomes a line, then the whole text with header and totals. The files are built in
// memory by two small helpers, one for local times and one for DosFile records, so no folder is
// read. Times are made in the local zone, and the expected lines show the same clock time.
std::time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  // Lets mktime work out daylight saving. With a fixed 0, noon on 4 July would come out as 1 p.m.
  // wherever summer time is in force.
  parts.tm_isdst = -1;
  return std::mktime(&parts);
}

// The real name is just the base here; patterns and lines are checked against base and extension.
DosFile file(const char* base, const char* extension, std::uintmax_t size = 0,
             std::time_t modified = 0) {
  DosFile f;
  f.realName = base;
  f.base = base;
  f.extension = extension;
  f.sizeBytes = size;
  f.modified = modified;
  return f;
}

// Case does not matter. A pattern without a dot accepts any extension, while a dot with nothing
// after it accepts only files that have none, so "*" takes BENZENE.DAT and "*." does not. "*.*"
// also takes a bare README.
TEST(DirListing, MatchesWildcardsAgainstTheShortName) {
  const struct {
    const char* pattern;
    const char* base;
    const char* extension;
    bool matches;
  } cases[] = {
      {"*.dat", "BENZENE", "DAT", true},
      {"*.dat", "README", "", false},
      {"*.DAT", "CAFFEI~1", "DAT", true},
      {"*.dat", "A", "DA", false},
      {"b*.*", "BENZENE", "DAT", true},
      {"b*.*", "WATER", "DAT", false},
      {"?.dat", "A", "DAT", true},
      {"?.dat", "AB", "DAT", false},
      {"*", "README", "", true},
      {"*", "BENZENE", "DAT", true},
      {"*.", "README", "", true},
      {"*.", "BENZENE", "DAT", false},
      {"benz*.d?t", "BENZENE", "DOT", true},
      {"benzene.dat", "BENZENE", "DAT", true},
      {"benzene.dat", "BENZEN", "DAT", false},
      {"*.*", "README", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesWildcard(c.pattern, file(c.base, c.extension)), c.matches)
        << c.pattern << " " << c.base << "." << c.extension;
  }
}

// Base and extension are padded to 8 and 3 characters, and the size is right-aligned in nine
// columns after a blank. A ten-digit size keeps that blank and pushes the date one column right.
// Hours run from 12 to 11, so 0:05 is 12:05a and 12:00 is 12:00p.
TEST(DirListing, FileLinesKeepTheirColumns) {
  const struct {
    DosFile file;
    const char* line;
  } cases[] = {
      {file("BENZENE", "DAT", 1234, localTime(2026, 12, 23, 19, 1)),
       "BENZENE  DAT      1234 12-23-26  7:01p"},
      {file("CAFFEI~1", "DAT", 5, localTime(1999, 1, 2, 0, 5)),
       "CAFFEI~1 DAT         5 01-02-99 12:05a"},
      {file("AB", "D", 1234567890, localTime(2000, 7, 4, 12, 0)),
       "AB       D   1234567890 07-04-00 12:00p"},
      {file("ABCDEFGH", "XYZ", 1234567890, localTime(2000, 7, 4, 12, 0)),
       "ABCDEFGH XYZ 1234567890 07-04-00 12:00p"},
      {file("README", "", 0, localTime(2024, 2, 29, 11, 59)),
       "README               0 02-29-24 11:59a"},
  };
  for (const auto& c : cases) EXPECT_EQ(listingLine(c.file), c.line);
}

TEST(DirListing, ListsMatchingFilesSortedUnderAHeader) {
  const std::time_t when = localTime(2026, 12, 23, 19, 1);
  // Given out of order, to show that the listing sorts. README fails the pattern, so its 7 bytes
  // stay out of the total: 3 + 20 + 100 = 123.
  const std::vector<DosFile> files = {file("WATER", "DAT", 100, when), file("README", "", 7, when),
                                      file("AB", "DAT", 20, when), file("A", "DAT", 3, when)};
  EXPECT_EQ(directoryListing("*.dat", "/home/user/data", files),
            " Volume in drive C has no label\r\n"
            " Directory of /home/user/data\r\n"
            "\r\n"
            "A        DAT         3 12-23-26  7:01p\r\n"
            "AB       DAT        20 12-23-26  7:01p\r\n"
            "WATER    DAT       100 12-23-26  7:01p\r\n"
            "        3 File(s)       123 bytes\r\n");
}

// The header still appears, but "File not found" replaces the line with the totals.
TEST(DirListing, NoMatchSaysFileNotFound) {
  EXPECT_EQ(directoryListing("*.dat", "/tmp/x", {file("README", "")}),
            " Volume in drive C has no label\r\n Directory of /tmp/x\r\n\r\nFile not found\r\n");
}

}  // namespace
}  // namespace sphera
