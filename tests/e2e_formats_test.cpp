// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Molecules of the library's formats, converted by the real mol2dat and
// then drawn by the real sphera16.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(SPHERA_SOURCE_DIR) / "tests/fixtures/formats";

std::map<int, int> typeCounts(const std::string& dat) {
  std::map<int, int> counts;
  std::istringstream lines(dat);
  for (std::string line; std::getline(lines, line);) ++counts[std::stoi(line)];
  return counts;
}

TEST(FormatsDrawn, EachFamilyConvertsAndIsDrawn) {
  if (!kOpenBabelBuilt) GTEST_SKIP() << kWithoutOpenBabel;
  struct Case {
    std::vector<std::string> args;  // after mol2dat
    std::map<int, int> types;       // type code -> atoms
  };
  const std::string f = kFixtures.string() + "/";
  const Case cases[] = {
      {{f + "water.cif"}, {{12, 1}, {8, 2}}},
      {{f + "formaldehyde.mol2"}, {{7, 1}, {12, 1}, {8, 2}}},
      {{f + "hcn.cml"}, {{8, 1}, {7, 1}, {9, 1}}},
      {{f + "three.sdf", "--index", "2"}, {{7, 1}, {10, 1}}},
      {{f + "acetic-2d.mol", "--build-3d"}, {{7, 2}, {12, 2}}},
      {{"--smiles", "c1ccccc1"}, {{7, 6}, {8, 6}}},
      {{f + "peptide.pdb", "--residues"}, {{7, 2}, {9, 1}, {14, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    TempFolder folder;
    // The helper starts a program without arguments; a shell reading its
    // script from standard input gives mol2dat its own.
    std::string script = "exec '" MOL2DAT_PATH "'";
    for (const std::string& arg : c.args) script += " '" + arg + "'";
    script += " -o MOL.DAT\n";
    const ProgramRun convert = runHeadless("/bin/sh", folder.path(), script);
    ASSERT_EQ(convert.status, 0) << convert.err;
    EXPECT_EQ(convert.err, "");
    EXPECT_EQ(typeCounts(folder.read("MOL.DAT")), c.types);

    const ProgramRun view =
        runHeadless(kSphera16, folder.path(), "1\n30\n", {{"SPHERA_SHOT", "s.png"}});
    EXPECT_EQ(view.status, 0) << view.err;
    const auto sheet = readPng(folder.path() / "s.png");
    ASSERT_TRUE(sheet.has_value());
    int lit = 0;
    for (std::uint32_t pixel : sheet->rgb) lit += pixel != 0;
    EXPECT_GT(lit, 1000);
  }
}

// The library's own parsers print their errors, quoting the input raw; none
// of that reaches the terminal, only the converter's one escaped line.
TEST(FormatsDrawn, TheLibrarysOwnMessagesNeverReachTheTerminal) {
  if (!kOpenBabelBuilt) GTEST_SKIP() << kWithoutOpenBabel;
  TempFolder folder;
  folder.write("bad.cml",
               "<?xml version=\"1.0\"?>\n<molecule><atomArray>\n"
               "<atom id=\"a1\" \x1b[2J elementType=\"C\"/></atomArray></molecule>\n");
  const ProgramRun convert = runHeadless(MOL2DAT_PATH, folder.path(), "", {}, {"bad.cml"});
  EXPECT_EQ(convert.status, 1);
  EXPECT_EQ(convert.err.rfind("mol2dat: bad.cml: ", 0), 0u) << convert.err;
  EXPECT_EQ(convert.err.find('\x1b'), std::string::npos) << convert.err;
  EXPECT_EQ(std::count(convert.err.begin(), convert.err.end(), '\n'), 1) << convert.err;
}

// sphera-snap reads the library's formats through mol2dat's own conversion:
// its sheet is the viewer's sheet of the file mol2dat writes.
TEST(FormatsDrawn, SnapDrawsTheLibrarysFormatsAsConverted) {
  if (!kOpenBabelBuilt) GTEST_SKIP() << kWithoutOpenBabel;
  if (!kSnapBuilt) GTEST_SKIP() << kWithoutSnap;
  const std::pair<const char*, const char*> inputs[] = {{"formaldehyde.mol2", "FORMALDE.DAT"},
                                                        {"hcn.cml", "HCN.DAT"}};
  for (const auto& [input, dat] : inputs) {
    SCOPED_TRACE(input);
    TempFolder folder;
    const fs::path alone = folder.path() / "alone";
    fs::create_directory(alone);
    const std::string source = (kFixtures / input).string();
    const ProgramRun convert = runHeadless(MOL2DAT_PATH, alone, "", {}, {source});
    ASSERT_EQ(convert.status, 0) << convert.err;
    ASSERT_TRUE(fs::exists(alone / dat));
    const ProgramRun view = runHeadless(kSphera16, alone, "1\n30\n", {{"SPHERA_SHOT", "s.png"}});
    ASSERT_EQ(view.status, 0) << view.err;

    const ProgramRun snap =
        runHeadless(kSpheraSnap, folder.path(), "", {},
                    {source, "--program", "16", "--theta", "30", "--sheet", "snap.png"});
    ASSERT_EQ(snap.status, 0) << snap.err;
    const auto own = readPng(alone / "s.png");
    const auto snapped = readPng(folder.path() / "snap.png");
    ASSERT_TRUE(own.has_value() && snapped.has_value());
    EXPECT_TRUE(snapped->rgb == own->rgb);
  }
}

}  // namespace
}  // namespace sphera::testing
