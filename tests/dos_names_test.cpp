// Short names for the files of a folder, and finding files by them.
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace sphera {
namespace {

using testing::TempFolder;

TEST(DosNames, KnowsAValidShortName) {
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"BENZENE.DAT", true},    {"benzene.dat", true},      {"A", true},
      {"README", true},         {"X~1.{}", true},           {"12345678.123", true},
      {"123456789.DAT", false}, {"A.DATA", false},          {"A.", false},
      {".DAT", false},          {"A.B.C", false},           {"MY FILE.DAT", false},
      {"A+B.DAT", false},       {"caf\xC3\xA9.dat", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isShortName(c.name), c.valid) << c.name;
}

TEST(DosNames, GivesEveryNameAUniqueShortName) {
  // Names in byte order, as a folder listing hands them over.
  const std::vector<std::string> names = {
      ".hidden",
      "A.DAT",
      "CAFFEINE MOLECULE.DAT",
      "Long.Name.Here.txt",
      "a.dat",
      "caffeine molecule.dat",
      "caf\xC3\xA9.dat",
      "readme",
      "version 2.tar.gz",
      "water.dat",
  };
  const std::vector<std::string> expected = {
      "_~1.HID",      "A.DAT",     "CAFFEI~1.DAT", "LONGNA~1.TXT", "A~1.DAT",
      "CAFFEI~2.DAT", "CAF~1.DAT", "README",       "VERSIO~1.GZ",  "WATER.DAT",
  };
  EXPECT_EQ(shortNamesFor(names), expected);
}

TEST(DosNames, ValidNamesKeepTheirOwnNameBeforeAliasesAreMade) {
  // "CAFFEI~1.DAT" is a real file's name, so the alias must pass over it.
  EXPECT_EQ(shortNamesFor({"CAFFEINE MOLECULE.DAT", "CAFFEI~1.DAT"}),
            (std::vector<std::string>{"CAFFEI~2.DAT", "CAFFEI~1.DAT"}));
}

TEST(DosNames, AliasesGiveUpBaseCharactersAsTheirNumberGrows) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("long name " + std::to_string(100 + i) + ".dat");
  const std::vector<std::string> shortNames = shortNamesFor(names);
  EXPECT_EQ(shortNames[0], "LONGNA~1.DAT");
  EXPECT_EQ(shortNames[8], "LONGNA~9.DAT");
  EXPECT_EQ(shortNames[9], "LONGN~10.DAT");
  EXPECT_EQ(shortNames[11], "LONGN~12.DAT");
}

TEST(DosNames, ListsRegularFilesOnly) {
  TempFolder folder;
  folder.write("b.dat", "12345");
  folder.write("A.DAT", "");
  std::filesystem::create_directory(folder.path() / "x.dat");
  std::filesystem::create_symlink("b.dat", folder.path() / "link.dat");
  std::filesystem::create_symlink("nowhere", folder.path() / "broken.dat");
  const std::vector<DosFile> files = listDosFiles();
  std::vector<std::string> shown;
  for (const DosFile& file : files) shown.push_back(file.realName + "=" + file.shortName());
  EXPECT_EQ(shown, (std::vector<std::string>{"A.DAT=A.DAT", "b.dat=B.DAT", "link.dat=LINK.DAT"}));
  EXPECT_EQ(files[1].sizeBytes, 5u);
  EXPECT_EQ(files[2].sizeBytes, 5u);
  EXPECT_EQ(files[1].base, "B");
  EXPECT_EQ(files[1].extension, "DAT");
}

TEST(DosNames, FindsAFileByItsDosName) {
  TempFolder folder;
  for (const char* name : {"water.dat", "Water.Dat", "caffeine molecule.dat", "Mixed Case.txt",
                           "mixed case.TXT", "ALONE LONG.TXT"}) {
    folder.write(name, "");
  }
  const struct {
    const char* dosName;
    const char* realName;  // empty: no file
  } cases[] = {
      {"WATER.DAT", "Water.Dat"},  // the first in byte order keeps the name
      {"water~1.dat", "water.dat"},
      {"CAFFEI~1.DAT", "caffeine molecule.dat"},
      {"CAFFEINE MOLECULE.DAT", "caffeine molecule.dat"},
      {"alone long.txt", "ALONE LONG.TXT"},
      {"MIXED CASE.TXT", ""},  // two real names match: neither is meant
      {"MISSING.DAT", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findDosFile(c.dosName).value_or(""), c.realName) << c.dosName;
  }
}

}  // namespace
}  // namespace sphera
