// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// DOS text files: file number 1, opened for reading in the current folder.
//
// A line ends at CR (a following LF is consumed) and a Ctrl-Z byte ends the
// data wherever it stands. Data is read through a fixed buffer, so memory
// stays small whatever a file holds.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sphera {

class TextFile {
 public:
  static constexpr std::size_t kLongestLine = 255;

  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  // Opens a file of the current folder by its name, ignoring case (an 8.3
  // alias of a long name opens that file). "File already open" when file 1 is
  // open; "Bad file name" for a name with a folder part; "File not found".
  void open(std::string_view name);
  bool isOpen() const { return fd_ >= 0; }
  void close();

  // Everything up to CR; longer lines come back in pieces of kLongestLine.
  // "Input past end of file" when no data is left.
  std::string readLine();
  // One number by the file rule: blanks before it are skipped (nothing
  // else); it ends at a blank, comma or CR; after a blank, blanks and one
  // comma or CR are consumed, and a LF after a CR.
  float readNumber();
  // True when no byte is left or the next one is Ctrl-Z.
  bool atEnd();

 private:
  int peek();  // next byte, or -1 at the end of the data (Ctrl-Z included)
  void advance();

  int fd_ = -1;
  std::array<char, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool sawEnd_ = false;
};

}  // namespace sphera
