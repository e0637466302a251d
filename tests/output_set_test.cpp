// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The outputs of one run: refused together before anything is written, and
// written all or none.
#include "platform/output_set.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"

namespace sphera {
namespace {

namespace fs = std::filesystem;
using sphera::testing::TempFolder;

// Checks that output names are accepted or refused one by one before writing, and that the files
// are then replaced together or not at all. Names go in through add, and writeAll takes one writer
// for each, in the same order. A writer holds its own copy of the text and reports success only if
// the full length was written.
auto writing(const std::string& text) {
  return [text](std::FILE* file) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  };
}

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputSet, ARenameThatFailsPutsBackWhatTheEarlierOnesReplaced) {
  TempFolder folder;
  folder.write("A", "old a");
  OutputSet outputs;
  ASSERT_EQ(outputs.add("A"), std::nullopt);
  ASSERT_EQ(outputs.add("NEW"), std::nullopt);
  ASSERT_EQ(outputs.add("B"), std::nullopt);
  // B becomes a folder with something in it after the check: its rename,
  // the last, fails once A's and NEW's are done.
  fs::create_directory("B");
  folder.write("B/inside", "x");
  const auto failed = outputs.writeAll({writing("new a"), writing("new"), writing("new b")});
  ASSERT_NE(failed, std::nullopt);
  EXPECT_TRUE(failed->starts_with("cannot write B: ")) << *failed;
  // A has its old content back, and NEW, which did not exist before, is gone again.
  EXPECT_EQ(folder.read("A"), "old a");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"A", "B"}));

  fs::remove_all("B");
  // The same set is used without new add calls, so a failed writeAll must leave it fit for another
  // try.
  EXPECT_EQ(outputs.writeAll({writing("new a"), writing("new"), writing("new b")}), std::nullopt);
  EXPECT_EQ(folder.read("A"), "new a");
  EXPECT_EQ(folder.read("B"), "new b");
  EXPECT_EQ(namesIn("."), (std::set<std::string>{"A", "NEW", "B"}));
}

TEST(OutputSet, RefusesTwoNamesOfOneFileTheInputAndReadOnlyFiles) {
  TempFolder folder;
  fs::create_directory("sub");
  fs::create_directory_symlink("sub", "link");
  folder.write("in", "input");
  folder.write("kept", "kept");
  fs::permissions("kept", fs::perms::owner_read);
  OutputSet outputs("in");
  // sub/x does not exist yet, so its duplicates cannot be found by comparing existing files. The
  // folder has to be resolved first: link/x and sub/../sub/x both lead to sub/x.
  ASSERT_EQ(outputs.add("sub/x"), std::nullopt);
  const struct {
    const char* target;
    OutputRefusal refusal;
  } cases[] = {
      {"link/x", OutputRefusal::Twice},       {"sub/../sub/x", OutputRefusal::Twice},
      {"./in", OutputRefusal::IsInput},       {"kept", OutputRefusal::ReadOnly},
      {"missing/x", OutputRefusal::NoFolder}, {"sub", OutputRefusal::IsFolder},
  };
  for (const auto& c : cases) {
    const auto problem = outputs.add(c.target);
    ASSERT_NE(problem, std::nullopt) << c.target;
    EXPECT_EQ(problem->refusal, c.refusal) << c.target;
  }
  // With true as the second argument, the read-only file refused above is accepted.
  OutputSet forced("in", true);
  EXPECT_EQ(forced.add("kept"), std::nullopt);
}

}  // namespace
}  // namespace sphera
