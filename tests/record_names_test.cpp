// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a gallery's pictures: safe in any file system and link,
// unique in any case, the same from run to run.
#include "snap/record_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sphera::snap {
namespace {

TEST(RecordNames, TitlesBecomeSafeNames) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {
      {"aspirin", "aspirin"},
      {"L-alanine (zwitterion)", "L-alanine_zwitterion"},
      {"  water, frame 1  ", "water_frame_1"},
      {"../../etc/passwd", "etc_passwd"},
      {".hidden.", "hidden"},
      {"a\tb\x1b[31mc", "a_b_31mc"},
      {"caf\xc3\xa9ine", "caf_ine"},
      {"x/y\\z:w", "x_y_z_w"},
      {"---", ""},
      {"", ""},
      {"\xe6\xb0\xb4", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(safeName(c.title), c.name) << c.title;
  EXPECT_EQ(safeName(std::string(100, 'a')), std::string(kLongestName, 'a'));
}

TEST(RecordNames, EachNameIsGivenOnceInAnyCaseInTheSameOrderEveryTime) {
  const struct {
    const char* title;
    const char* fallback;
  } molecules[] = {
      {"water", "lib"}, {"Water", "lib"},     {"", "lib"},          {"", "lib"},
      {"water-2", "x"}, {"\xe6\xb0\xb4", ""}, {"\xe6\xb0\xb4", ""},
  };
  const std::vector<std::string> expected = {"water",     "Water-2",  "lib",       "lib-2",
                                             "water-2-2", "molecule", "molecule-2"};
  for (int run = 0; run < 2; ++run) {
    RecordNames names;
    std::vector<std::string> given;
    for (const auto& m : molecules) given.push_back(names.take(m.title, m.fallback));
    EXPECT_EQ(given, expected);
  }
}

}  // namespace
}  // namespace sphera::snap
