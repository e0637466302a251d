// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Molecule data files: atoms, colours and bounds, and the files that end
// the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/failure.h"
#include "platform/text_file.h"
#include "test_support.h"
#include "viewer/molecule_file.h"
#include "viewer_support.h"

namespace sphera {
namespace {

using testing::TempFolder;

class MoleculeFile : public testing::EachProgram {};

// Record i is type 1 at x = i, y = 0, z = 0 with radius 1, so a file of n records spans x from 1
// to n: records(5) gives xmin 1 and xmax 5.
std::string records(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "1 " + std::to_string(i) + " 0 0 1\r\n";
  return text;
}

// The bytes are stored as MOL.DAT whatever name is asked for, so passing another name tests a
// missing file. Only Failure is caught; another exception ends the test itself.
std::string failureLoading(const DisplayProfile& profile, const std::string& bytes,
                           const char* name = "MOL.DAT") {
  TempFolder folder;
  folder.write("MOL.DAT", bytes);
  TextFile file;
  AtomTable table;
  try {
    loadMolecule(profile, file, name, table);
  } catch (const Failure& f) {
    return f.what();
  }
  return "no failure";
}

// Types 4 to 12 fold onto 1 to 3 under the four-colour rule, so 8 gives (8 - 1) % 3 + 1 = 2; the
// sixteen-colour rule changes only 8, to 16. The match is exact: 8.000001F, the next float above
// 8, passes through unchanged.
TEST_P(MoleculeFile, ColourByTheRuleOfTheProfile) {
  struct Case {
    float type, four, sixteen;
  } cases[] = {
      {4, 1, 4},
      {7, 1, 7},
      {10, 1, 10},
      {5, 2, 5},
      {8, 2, 16},
      {11, 2, 11},
      {6, 3, 6},
      {9, 3, 9},
      {12, 3, 12},
      {0, 0, 0},
      {1, 1, 1},
      {2, 2, 2},
      {3, 3, 3},
      {13, 13, 13},
      {-4, -4, -4},
      {4.5F, 4.5F, 4.5F},
      {8.000001F, 8.000001F, 8.000001F},
      {16, 16, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(atomColour(profile().colourRule, c.type), sixteenColours() ? c.sixteen : c.four)
        << c.type;
  }
}

TEST_P(MoleculeFile, ReadsAtomsColoursAndBounds) {
  // The 9s after the \x1a byte must not be read, or there would be a fourth atom and xmax would be
  // 9. The literal is split there because a hex escape would otherwise take in the digits that
  // follow.
  TempFolder folder;
  // A record may run over two lines; reading goes by number, not by line.
  folder.write("MOL.DAT",
               "8 2 -3 4 1.5\r\n1,-1,5,0\r\n0.25\r\n6 0 0 -7 2\r\n\x1a"
               "9 9 9 9 9\r\n");
  TextFile file;
  AtomTable table;
  loadMolecule(profile(), file, "mol.dat", table);
  EXPECT_TRUE(file.isOpen());
  ASSERT_EQ(table.count, 3);
  // Rows count from 1, so the last atom is rows[count].
  const Atom& first = table.rows[1];
  EXPECT_EQ(first.typeCode, 8);
  EXPECT_EQ(first.x, 2);
  EXPECT_EQ(first.y, -3);
  EXPECT_EQ(first.z, 4);
  EXPECT_EQ(first.radius, 1.5F);
  EXPECT_EQ(first.colour, sixteenColours() ? 16 : 2);
  EXPECT_EQ(table.rows[2].radius, 0.25F);
  EXPECT_EQ(table.rows[3].colour, sixteenColours() ? 6 : 3);
  // Bounds enclose the atom centres and ignore radii: the first atom, at x = 2 with radius 1.5,
  // leaves xmax at 2, not 3.5.
  EXPECT_EQ(table.xmin, -1);
  EXPECT_EQ(table.xmax, 2);
  EXPECT_EQ(table.ymin, -3);
  EXPECT_EQ(table.ymax, 5);
  EXPECT_EQ(table.zmin, -7);
  EXPECT_EQ(table.zmax, 4);
}

TEST_P(MoleculeFile, EveryLoadStartsAfresh) {
  TempFolder folder;
  folder.write("BIG.DAT", records(5));
  folder.write("ONE.DAT", "1 7 8 9 1\r\n");
  TextFile file;
  AtomTable table;
  loadMolecule(profile(), file, "BIG.DAT", table);
  file.close();
  loadMolecule(profile(), file, "ONE.DAT", table);
  EXPECT_EQ(table.count, 1);
  // Bounds kept from the first file would show here as 1, and as 0 in ymin.
  EXPECT_EQ(table.xmin, 7);
  EXPECT_EQ(table.xmax, 7);
  EXPECT_EQ(table.ymin, 8);
  EXPECT_EQ(table.zmax, 9);
}

TEST_P(MoleculeFile, AnEmptyFileHasNoAtomsAndOpenBounds) {
  TempFolder folder;
  folder.write("EMPTY.DAT", "");
  TextFile file;
  AtomTable table;
  // A stale count shows that the load itself sets it to 0.
  table.count = 7;
  loadMolecule(profile(), file, "EMPTY.DAT", table);
  EXPECT_EQ(table.count, 0);
  // With no atoms each minimum stays above its maximum, so the bounds mean nothing until count is
  // checked.
  EXPECT_EQ(table.xmin, 1000000);
  EXPECT_EQ(table.ymin, 1000000);
  EXPECT_EQ(table.zmin, 1000000);
  EXPECT_EQ(table.xmax, -1000000);
  EXPECT_EQ(table.ymax, -1000000);
  EXPECT_EQ(table.zmax, -1000000);
}

TEST_P(MoleculeFile, TheFullestFileTheTableHolds) {
  TempFolder folder;
  folder.write("FULL.DAT", records(AtomTable::kCapacity) + "\x1a");
  TextFile file;
  AtomTable table;
  loadMolecule(profile(), file, "FULL.DAT", table);
  EXPECT_EQ(table.count, 200);
  EXPECT_EQ(table.xmax, 200);
}

TEST_P(MoleculeFile, FilesThatEndTheProgram) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      // The empty line is one more number, a type code 0; then nothing is left.
      {"empty line after the last record", "1 2 3 4 5\r\n\r\n", "Input past end of file"},
      {"record cut short", "1 2 3 4 5\r\n1 2 3\r\n", "Input past end of file"},
      {"201 records", records(201), "Molecule has more than 200 atoms"},
      {"number beyond single range", "1 2 3e39 4 5\r\n", "Overflow"},
  };
  // 3e39 overflows because a float ends near 3.4e38.
  for (const Case& c : cases) EXPECT_EQ(failureLoading(profile(), c.bytes), c.message) << c.what;
  EXPECT_EQ(failureLoading(profile(), "1 2 3 4 5\r\n", "OTHER.DAT"), "File not found");
}

SPHERA_FOR_BOTH_PROGRAMS(MoleculeFile);

}  // namespace
}  // namespace sphera
