// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "test_support.h"
#include "viewer/catalogue.h"

namespace sphera {
namespace {

using testing::failureOf;

// Checks two steps of the viewer's molecule list: compactFileName, which turns a directory entry
// of fixed columns into a file name, and makeCatalogue, which collects entries from the current
// folder through a Machine.
TEST(FileName, TheNinthColumnBecomesTheDotAndBlanksGo) {
  const struct {
    const char* entry;
    const char* name;
  } cases[] = {
      {"BENZENE  DAT", "BENZENE.DAT"},  {"AB       DAT", "AB.DAT"},
      {"CAFFEI~1 DAT", "CAFFEI~1.DAT"}, {"ABCDEFGH DAT", "ABCDEFGH.DAT"},
      {"NOEXT       ", "NOEXT."},       {" Directory o", "Directo.yo"},
      {"ABCDEFGHI", "ABCDEFGH."},
  };
  for (const auto& c : cases) EXPECT_EQ(compactFileName(c.entry), c.name) << c.entry;
}

// Eight characters are still too few, as the dot needs a ninth to replace.
TEST(FileName, AnEntryWithoutANinthCharacterIsRefused) {
  for (const char* entry : {"", "DAT", "X DAT", "ABCDEFGH"}) {
    EXPECT_EQ(failureOf([&] { compactFileName(entry); }), "Illegal function call") << entry;
  }
}

TEST(Catalogue, KeepsLinesWithCapitalDatAndAtMostTwenty) {
  testing::TempFolder folder;
  // Numbers from 101 give names of equal length, so M101 to M120 are the first twenty in name
  // order too, and M121 and M122 are left out.
  for (int i = 1; i <= 22; ++i)
    folder.write("m" + std::to_string(100 + i) + ".dat", "1 0 0 0 1\r\n");
  folder.write("readme.txt", "");
  testing::TestBackend backend;
  Machine machine(backend);
  MoleculeCatalogue catalogue;
  makeCatalogue(machine, catalogue);
  EXPECT_EQ(catalogue.count, 20);
  EXPECT_EQ(catalogue.entries[1], "M101     DAT");
  EXPECT_EQ(catalogue.entries[20], "M120     DAT");
  EXPECT_TRUE(catalogue.entries[0].empty());
  EXPECT_FALSE(machine.file().isOpen());
}

}  // namespace
}  // namespace sphera
