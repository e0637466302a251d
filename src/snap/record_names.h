// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a gallery's pictures: NAME-sheet.png and NAME-spin.gif, one
// NAME per molecule, made from its title.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace sphera::snap {

// The longest NAME given, in bytes.
inline constexpr std::size_t kLongestName = 48;

// A name that is safe in a file name and in a link on any system: ASCII
// letters, digits, '-', '_' and '.', every run of anything else one '_',
// none at either end, cut to kLongestName. Empty when nothing is left.
std::string safeName(std::string_view title);

// Gives each molecule of a run its NAME, in the order the molecules come:
// its title's safe name, else `fallback`'s, else "molecule"; a name already
// given (in any case, for systems that ignore it) gets "-2", "-3", ... So
// the same inputs give the same names in every run and in every shard of
// one, as long as every shard takes every molecule's name in turn.
class RecordNames {
 public:
  std::string take(std::string_view title, std::string_view fallback);

 private:
  bool claim(const std::string& name);
  std::set<std::string> taken_;  // in lower case
};

}  // namespace sphera::snap
