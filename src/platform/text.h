// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Small text rules shared by the machine, its backends and the converter.
//
// Case folding is plain ASCII: the old machine's names and commands knew no
// other letters, and the result must not depend on the user's locale.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace sphera {

// Blanks and tabs removed from both ends (other white space is kept: a form
// feed or a carriage return is content to the readers that call this).
std::string_view trimmed(std::string_view text);

constexpr char asciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Text as a message quotes it: bytes outside printable ASCII (control
// bytes, a byte-order mark, any non-ASCII) written as \xNN, so that a
// message is never cut short at a NUL nor sends raw control codes to the
// terminal it is printed on.
std::string shownInMessage(std::string_view text);

std::string upperCase(std::string_view text);
std::string lowerCase(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// The whole of `text` as a decimal whole number: an optional minus sign and
// digits, nothing else (no blanks, no plus sign). Nullopt when it is not one
// or does not fit in T.
template <std::integral T>
std::optional<T> parseWholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace sphera
