// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Line and field splitting, and the one number parser all readers share.
#include "mol2dat/text_lines.h"

#include <charconv>
#include <cmath>

#include "mol2dat/molecule.h"
#include "platform/text.h"

namespace sphera::mol2dat {

// Cuts text into lines, fields and fixed columns, and turns one such piece into a finite double.
// The cutting functions return views into the caller's text, which must therefore outlive them.
// They answer empty input with an empty result; only the number parser rejects what it is given.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    // Without this break, npos + 1 would wrap to 0 and the last line would repeat forever. "a\n"
    // leaves by the loop condition with one line, "a\n\n" with two.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the line's end, which must not become an empty field.
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

std::string_view columns(std::string_view line, std::size_t first, std::size_t count) {
  // substr throws when its start lies past the end.
  if (first >= line.size()) return {};
  return line.substr(first, count);
}

double parseCoordinate(std::string_view text, const std::string& file, int line) {
  std::string_view digits = trimmed(text);
  if (digits.empty()) rejectAt(file, line, "missing coordinate");
  std::string_view number = digits;
  // from_chars accepts a leading minus but no plus.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  // from_chars takes no second sign, so "+-1" and "++1" are refused too.
  if (error != std::errc{} || end != number.data() + number.size() || !std::isfinite(value))
    rejectAt(file, line, "coordinate " + quotedInput(digits) + " is not a number");
  return value;
}

}  // namespace sphera::mol2dat
