// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Small text helpers shared by the readers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sphera::mol2dat {

// Splits text into lines; LF and CR LF both end a line, and a last line
// without an end still counts.
std::vector<std::string_view> splitLines(std::string_view text);

// The fields of a line separated by blanks and tabs.
std::vector<std::string_view> splitFields(std::string_view line);

// The columns [first, first + count) of a line, 0-based, shorter (or empty)
// when the line ends early.
std::string_view columns(std::string_view line, std::size_t first, std::size_t count);

// Reads a coordinate; raises a ConversionError naming the file, the line and
// the text when it is not a plain finite number.
double parseCoordinate(std::string_view text, const std::string& file, int line);

}  // namespace sphera::mol2dat
