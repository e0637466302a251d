// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a gallery's pictures: safe in any file system and link,
// unique in any case, the same from run to run.
#include "snap/record_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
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

// Many molecules whose titles meet in every case and in each other's
// numbered names ("water-2" as a title), enough that the table of names
// grows several times: each gets the name the plain search over every
// name given would give it.
TEST(RecordNames, ManyTitlesThatMeetGetTheNamesOfThePlainSearch) {
  const char* titles[] = {"water",     "Water", "WATER", "water-2", "Water-3",
                          "water-2-2", "",      "lib",   "LIB-2"};
  std::set<std::string> taken;
  const auto claim = [&](const std::string& name) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return taken.insert(lower).second;
  };
  RecordNames names;
  std::uint32_t state = 12345;
  for (int i = 0; i < 6000; ++i) {
    state = state * 1103515245U + 12345U;
    const std::string title =
        i % 3 == 0 ? "atom " + std::to_string(i) : titles[(state >> 16) % std::size(titles)];
    const std::string base = safeName(title).empty() ? "lib" : safeName(title);
    std::string expected = base;
    for (int n = 2; !claim(expected); ++n) expected = base + "-" + std::to_string(n);
    ASSERT_EQ(names.take(title, "lib"), expected) << "molecule " << i + 1 << ": " << title;
  }
}

}  // namespace
}  // namespace sphera::snap
