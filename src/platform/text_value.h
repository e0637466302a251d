// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of text, as the machine reads numbers typed or stored.
#pragma once

#include <cstdint>
#include <string_view>

namespace sphera {

// Leading blanks are skipped; then an optional sign, digits with at most one
// point, and an optional exponent (E or D, any case, optional sign, digits).
// Blanks, tabs and line feeds inside are ignored; the scan stops at the
// first other character. No digits gives 0. A value beyond the single range
// is the "Overflow" failure.
float textValue(std::string_view text);

// The same scan, fed one character at a time, for readers that must not keep
// the whole text (a number in a file has no length limit). Memory is fixed.
class NumberScanner {
 public:
  // False once the character ends the number (it is not consumed).
  bool feed(char c);
  // The value of what was fed; "Overflow" beyond the single range.
  float value() const;
  // True when the whole text fed so far was a complete number (for the
  // "Redo from start" check): at least one digit, nothing left over.
  bool sawDigits() const { return digitsSeen_; }

  // Significant digits kept; with whether any digit past them was not zero
  // they read as all the digits would (text_value.cpp says why).
  static constexpr int kKeptDigits = 200;

 private:
  enum class Stage { Start, Mantissa, Fraction, ExponentSign, Exponent, Done };
  Stage stage_ = Stage::Start;
  bool negative_ = false;
  bool digitsSeen_ = false;
  bool exponentNegative_ = false;
  char digits_[kKeptDigits] = {};
  int keptDigits_ = 0;
  bool digitsDropped_ = false;     // a digit past those kept was not zero
  std::int64_t decimalShift_ = 0;  // power of ten applied to the kept digits
  std::int64_t exponent_ = 0;      // clamped: only its size matters beyond a point
};

}  // namespace sphera
