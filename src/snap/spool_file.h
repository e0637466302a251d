// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What a run over many molecules keeps of each one (its line on the page,
// its failure, its name) goes to a file rather than to memory, so that a
// library of millions of molecules needs little more memory than one of ten.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sphera::snap {

// A file no other process can find: made in `folder` (the temporary folder
// when empty) with no name at all, or where the file system cannot, under a
// fresh one created exclusively and removed at once, so that nothing is left
// behind however the run ends. Throws std::runtime_error, worded for the
// user, when a file cannot be made, written or read.
class SpoolFile {
 public:
  explicit SpoolFile(const std::filesystem::path& folder);
  ~SpoolFile();
  SpoolFile(const SpoolFile&) = delete;
  SpoolFile& operator=(const SpoolFile&) = delete;

  // Adds `bytes` at the end; returns where they start.
  std::uint64_t append(std::string_view bytes);
  void writeAt(std::uint64_t offset, std::string_view bytes);
  // Up to `size` bytes from `offset`, fewer at the end of the file.
  std::string readAt(std::uint64_t offset, std::size_t size) const;
  std::uint64_t size() const { return size_; }

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
};

// Rows of text kept in a spool file and read back in the order of their
// keys, those of one key in the order of their bytes. Memory holds two
// numbers a row.
class SpooledRows {
 public:
  explicit SpooledRows(const std::filesystem::path& folder) : file_(folder) {}

  void add(std::uint64_t key, std::string_view row);
  std::size_t size() const { return places_.size(); }
  bool empty() const { return places_.empty(); }
  // Calls `each` with every row and its key, in order.
  void forEach(const std::function<void(std::uint64_t key, const std::string& row)>& each);

 private:
  struct Place {
    std::uint64_t key;
    std::uint64_t offset;
  };
  std::string row(const Place& place) const;

  SpoolFile file_;
  std::vector<Place> places_;
};

}  // namespace sphera::snap
