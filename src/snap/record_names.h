// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a gallery's pictures: NAME-sheet.png and NAME-spin.gif, one
// NAME per molecule, made from its title.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snap/spool_file.h"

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
//
// The names given are kept in a spool file in `folder` (the temporary
// folder when empty); memory holds a table of their hashes, eight bytes a
// slot, and a name whose hash is there is read back to be sure. Throws
// std::runtime_error when the file cannot be made or used.
class RecordNames {
 public:
  explicit RecordNames(const std::filesystem::path& folder = {}) : names_(folder) {}
  std::string take(std::string_view title, std::string_view fallback);

 private:
  // Where in the file `lower` was kept, if given already.
  std::optional<std::uint64_t> find(const std::string& lower, std::uint64_t hash) const;
  std::uint64_t keep(const std::string& lower, std::uint64_t hash);
  void grow();
  std::uint64_t lastSuffix(std::uint64_t at) const;

  SpoolFile names_;
  std::vector<std::uint64_t> slots_;  // see record_names.cpp
  std::size_t count_ = 0;
};

}  // namespace sphera::snap
