// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

// The classic algorithms rather than their ranges forms: the WebAssembly
// toolchain's C++ library does not have those yet.

namespace sphera {

// Trims, escapes, folds and compares text byte by byte; a trimmed result is a view into the
// caller's characters and must not outlive them, while the escaped and folded results are new
// strings.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  // Both ends are inclusive, hence the + 1: for " ab " first is 1 and last is 2, giving length 2.
  return text.substr(first, last - first + 1);
}

std::string shownInMessage(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Where char is signed, 0xE9 would otherwise widen to a negative int and print as \xFFFFFFE9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    out += code;
  }
  return out;
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), asciiUpper);
  return result;
}

std::string lowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), asciiLower);
  return result;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Passing both ends makes texts of different lengths unequal instead of reading past the shorter
  // one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
}

}  // namespace sphera
