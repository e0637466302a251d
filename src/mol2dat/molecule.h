// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the readers hand on: atoms as the input file names them, each with
// the line it came from so that later checks can point at it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sphera::mol2dat {

struct SourceAtom {
  std::string element;  // symbol or atomic number as written
  double x = 0, y = 0, z = 0;
  int line = 0;  // 1-based line of the input file
};

// A problem with the input or the output, already worded for the user:
// "FILE:LINE: what is wrong" or "FILE: what is wrong".
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Input text as a message quotes it: in single quotes, cut to its first 40
// bytes (with "...") so that a line of any length gives a short message.
std::string quotedInput(std::string_view text);

// Throws a ConversionError that points at one line of a file, or at the
// file as a whole when the line is not known (0).
[[noreturn]] void rejectAt(const std::string& file, int line, const std::string& what);
// Throws a ConversionError about a file as a whole.
[[noreturn]] void reject(const std::string& file, const std::string& what);

}  // namespace sphera::mol2dat
