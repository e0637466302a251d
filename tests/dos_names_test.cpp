// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Short names for the files of a folder, and finding files by them.
#include "platform/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/text_file.h"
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

// The alias rule read plainly: each name in turn takes the first "~N" that
// no valid name and no earlier alias holds.
std::vector<std::string> plainShortNames(const std::vector<std::string>& names) {
  const auto kept = [](std::string_view part, std::size_t limit) {
    std::string out;
    for (char c : part) {
      const bool valid = std::isalnum(static_cast<unsigned char>(c)) != 0 ||
                         std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
      if (out.size() < limit && valid) out += static_cast<char>(std::toupper(c));
    }
    return out;
  };
  std::vector<std::string> result(names.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!isShortName(names[i])) continue;
    std::string own = kept(names[i], 12);
    if (names[i].find('.') != std::string::npos) own.insert(names[i].find('.'), ".");
    if (taken.insert(own).second) result[i] = own;
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!result[i].empty()) continue;
    const std::size_t dot = names[i].rfind('.');
    std::string base = kept(names[i].substr(0, dot), std::string::npos);
    const std::string extension = dot == std::string::npos ? "" : kept(names[i].substr(dot + 1), 3);
    if (base.empty()) base = "_";
    for (int n = 1;; ++n) {
      const std::string tail = "~" + std::to_string(n);
      std::string candidate = base.substr(0, std::min(base.size(), 8 - tail.size())) + tail;
      if (!extension.empty()) candidate += "." + extension;
      if (taken.insert(candidate).second) {
        result[i] = candidate;
        break;
      }
    }
  }
  return result;
}

TEST(DosNames, AliasesAreTheFirstFreeNumberWhateverTheFolderHolds) {
  // Few letters, so that stems are shared, cross from one digit to two and
  // three, and meet real names that look like aliases, short bases that
  // read like cut long ones ("ABCDE~10"), and several extensions.
  std::mt19937 random(13);
  const std::string letters = "ab~. 1";
  for (int folder = 0; folder < 40; ++folder) {
    std::set<std::string> unique;
    const int files = folder < 4 ? 400 : 60;
    while (static_cast<int>(unique.size()) < files) {
      std::string name = folder % 2 ? "abcde" : "abcdefgh";
      const int length = static_cast<int>(random() % 7);
      for (int i = 0; i < length; ++i) name += letters[random() % letters.size()];
      if (random() % 3 == 0) name += random() % 2 ? ".dat" : ".DA";
      if (random() % 8 == 0) name = "ABCDE~" + std::to_string(random() % 120) + ".DAT";
      unique.insert(name);
    }
    const std::vector<std::string> names(unique.begin(), unique.end());
    ASSERT_EQ(shortNamesFor(names), plainShortNames(names)) << "folder " << folder;
  }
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

TEST(DosNames, AFolderKeepsItsNamesUntilItIsListedAgain) {
  TempFolder folder;
  folder.write("caffeine molecule.dat", "1");
  ASSERT_EQ(listCurrentFolder().at(0).shortName(), "CAFFEI~1.DAT");
  // Both would come before the molecule in a fresh listing.
  folder.write("caffeine a.dat", "2");
  folder.write("NEW.DAT", "3");
  EXPECT_EQ(findDosFile("CAFFEI~1.DAT").value_or(""), "caffeine molecule.dat");
  EXPECT_EQ(findDosFile("new.dat").value_or(""), "NEW.DAT");  // by its own name
  EXPECT_EQ(findDosFile("CAFFEI~2.DAT"), std::nullopt);       // its alias comes with a listing

  // The chosen file gone, a file named like its alias stands in for it in
  // name only: the name still means the file that has gone.
  std::filesystem::remove(folder.path() / "caffeine molecule.dat");
  folder.write("CAFFEI~1.DAT", "4");
  TextFile file;
  try {
    file.open("CAFFEI~1.DAT");
    ADD_FAILURE() << "the file that took the name was opened";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), faultMessage(Fault::FileNotFound).data());
  }

  listCurrentFolder();
  EXPECT_EQ(findDosFile("CAFFEI~1.DAT").value_or(""), "CAFFEI~1.DAT");
  EXPECT_EQ(findDosFile("CAFFEI~2.DAT").value_or(""), "caffeine a.dat");
  // As after a listing by a program of the user's, which follows its own rules.
  folder.write("caffeine 0.dat", "5");
  forgetDosNames();
  EXPECT_EQ(findDosFile("CAFFEI~2.DAT").value_or(""), "caffeine 0.dat");
}

}  // namespace
}  // namespace sphera
