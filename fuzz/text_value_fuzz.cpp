// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of arbitrary text.
//
// Whatever the text, the value is a finite single or the "Overflow" failure.
// However many digits it has, the scan must agree with the C library
// reading the same number written plainly.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/text_value.h"

namespace sphera::fuzzing {
namespace {

constexpr std::size_t kLongestExponent = 6;

struct PlainNumber {
  bool negative = false;
  std::string digits;  // significant digits, leading zeros dropped
  long shift = 0;      // power of ten that places them
  std::string exponentDigits;
  bool exponentNegative = false;
  bool sawDigits = false;
};

bool ignored(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool exponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The number at the start of the text, read as a person would: blanks,
// tabs and line feeds left out, then sign, digits, point, exponent.
PlainNumber readPlainly(std::string_view text) {
  std::string squeezed;
  for (char c : text) {
    if (!ignored(c)) squeezed += c;
  }
  PlainNumber n;
  std::size_t i = 0;
  if (i < squeezed.size() && (squeezed[i] == '+' || squeezed[i] == '-')) {
    n.negative = squeezed[i] == '-';
    ++i;
  }
  const bool signed_ = i > 0;
  bool point = false;
  for (; i < squeezed.size(); ++i) {
    const char c = squeezed[i];
    if (digit(c)) {
      n.sawDigits = true;
      if (n.digits.empty() && c == '0') {
        if (point) --n.shift;
        continue;
      }
      n.digits += c;
      if (point) --n.shift;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // An exponent mark needs something before it: a sign, a digit or a point.
  const bool somethingBefore = signed_ || point || n.sawDigits;
  if (i < squeezed.size() && exponentMark(squeezed[i]) && somethingBefore) {
    ++i;
    if (i < squeezed.size() && (squeezed[i] == '+' || squeezed[i] == '-')) {
      n.exponentNegative = squeezed[i] == '-';
      ++i;
    }
    for (; i < squeezed.size() && digit(squeezed[i]); ++i) {
      if (n.exponentDigits.empty() && squeezed[i] == '0') continue;
      n.exponentDigits += squeezed[i];
    }
  }
  return n;
}

// The single the plain number stands for, or nothing when it lies beyond
// the single range.
std::optional<float> plainValue(const PlainNumber& n) {
  if (n.digits.empty()) return 0.0F;
  long power = n.shift;
  if (!n.exponentDigits.empty()) {
    const long exponent = std::stol(n.exponentDigits);
    power += n.exponentNegative ? -exponent : exponent;
  }
  const std::string written = n.digits + "e" + std::to_string(power);
  long double value = std::strtold(written.c_str(), nullptr);
  if (n.negative) value = -value;
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return std::nullopt;
  return single;
}

std::optional<float> valueOf(std::string_view text) {
  try {
    const float value = textValue(text);
    check(std::isfinite(value), "a value is a finite single");
    return value;
  } catch (const Failure& failure) {
    check(isMessage(failure, Fault::Overflow), "the only failure of a value is Overflow");
    return std::nullopt;
  }
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<float> value = valueOf(text);

  // A scanner fed everything, past its end too, gives the same value.
  NumberScanner scanner;
  bool scanning = true;
  for (char c : text) {
    const bool took = scanner.feed(c);
    check(scanning || !took, "a scanner that has stopped takes nothing more");
    scanning = scanning && took;
  }
  std::optional<float> scanned;
  try {
    scanned = scanner.value();
  } catch (const Failure& failure) {
    check(isMessage(failure, Fault::Overflow), "the only failure of a scan is Overflow");
  }
  check(scanned.has_value() == value.has_value() && (!value || *scanned == *value),
        "the scanner and the value of text agree");

  const PlainNumber plain = readPlainly(text);
  check(scanner.sawDigits() == plain.sawDigits, "digits are seen where there are digits");
  if (plain.exponentDigits.size() <= kLongestExponent) {
    const std::optional<float> expected = plainValue(plain);
    check(expected.has_value() == value.has_value(), "Overflow exactly beyond the single range");
    check(!value || *value == *expected, "the value is the plainly read number");
  }
  return 0;
}
