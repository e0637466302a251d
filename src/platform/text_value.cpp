// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of text: the scan that turns typed or stored characters
// into a single-precision number.
//
// Only the first kKeptDigits significant digits are kept, with a power of ten
// that places them, so the scan's memory does not depend on how long the
// number is. The digits are converted once, at the end, through an extended
// precision value that is then stored as a single.
#include "platform/text_value.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/failure.h"
#include "platform/numbers.h"

namespace sphera {
namespace {

// Powers of ten this far out give 0 or "Overflow" whatever the digits are;
// clamping keeps the arithmetic in range however many digits are typed.
constexpr std::int64_t kShiftLimit = 1'000'000'000'000;
constexpr std::int64_t kWrittenExponentLimit = 100'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }
// Blanks, tabs and line feeds inside a number are passed over.
bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::int64_t clampShift(std::int64_t value) {
  if (value > kShiftLimit) return kShiftLimit;
  if (value < -kShiftLimit) return -kShiftLimit;
  return value;
}

}  // namespace

float textValue(std::string_view text) {
  NumberScanner scanner;
  for (char c : text) {
    if (!scanner.feed(c)) break;
  }
  return scanner.value();
}

bool NumberScanner::feed(char c) {
  if (stage_ == Stage::Done) return false;
  if (isIgnored(c)) return true;
  switch (stage_) {
    case Stage::Start:
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        stage_ = Stage::Mantissa;
        return true;
      }
      [[fallthrough]];
    case Stage::Mantissa:
      if (isDigit(c)) {
        digitsSeen_ = true;
        stage_ = Stage::Mantissa;
        if (keptDigits_ == 0 && c == '0') return true;  // a leading zero adds nothing
        if (keptDigits_ < kKeptDigits) {
          digits_[keptDigits_++] = c;
        } else {
          decimalShift_ = clampShift(decimalShift_ + 1);
        }
        return true;
      }
      if (c == '.') {
        stage_ = Stage::Fraction;
        return true;
      }
      if (stage_ == Stage::Mantissa && isExponentMark(c)) {
        stage_ = Stage::ExponentSign;
        return true;
      }
      break;
    case Stage::Fraction:
      if (isDigit(c)) {
        digitsSeen_ = true;
        if (keptDigits_ == 0 && c == '0') {
          decimalShift_ = clampShift(decimalShift_ - 1);
        } else if (keptDigits_ < kKeptDigits) {
          digits_[keptDigits_++] = c;
          decimalShift_ = clampShift(decimalShift_ - 1);
        }
        return true;
      }
      if (isExponentMark(c)) {
        stage_ = Stage::ExponentSign;
        return true;
      }
      break;
    case Stage::ExponentSign:
      if (c == '+' || c == '-') {
        exponentNegative_ = c == '-';
        stage_ = Stage::Exponent;
        return true;
      }
      [[fallthrough]];
    case Stage::Exponent:
      if (isDigit(c)) {
        stage_ = Stage::Exponent;
        exponent_ = clampShift(exponent_ * 10 + (c - '0'));
        return true;
      }
      break;
    case Stage::Done:
      break;
  }
  stage_ = Stage::Done;
  return false;
}

float NumberScanner::value() const {
  if (keptDigits_ == 0) return 0.0F;
  std::int64_t power = decimalShift_ + (exponentNegative_ ? -exponent_ : exponent_);
  if (power > kWrittenExponentLimit) power = kWrittenExponentLimit;
  if (power < -kWrittenExponentLimit) power = -kWrittenExponentLimit;
  // Few digits and a small power, as in every molecule file: the digits and
  // the power of ten are both exact in extended precision, so one multiply or
  // divide rounds just once, to the very value the library's conversion
  // gives, without the round trip through text.
  constexpr int kExactDigits = 19;          // below 2^64
  constexpr std::int64_t kExactPower = 27;  // 5^27 is below 2^64
  if (keptDigits_ <= kExactDigits && power >= -kExactPower && power <= kExactPower) {
    std::uint64_t digits = 0;
    for (int i = 0; i < keptDigits_; ++i) digits = digits * 10 + (digits_[i] - '0');
    Real scale = 1;
    for (std::int64_t i = 0; i < (power < 0 ? -power : power); ++i) scale *= 10;
    const Real magnitude = power < 0 ? Real(digits) / scale : Real(digits) * scale;
    const Real result = negative_ ? -magnitude : magnitude;
    if (std::isinf(static_cast<float>(result))) fail(Fault::Overflow, Site::TextValue);
    return store(result);
  }
  // Digits and exponent only: no decimal point, so the locale cannot matter.
  char written[kKeptDigits + 16];
  std::snprintf(written, sizeof written, "%.*se%lld", keptDigits_, digits_,
                static_cast<long long>(power));
  const Real magnitude = std::strtold(written, nullptr);
  const Real result = negative_ ? -magnitude : magnitude;
  if (std::isinf(static_cast<float>(result))) fail(Fault::Overflow, Site::TextValue);
  return store(result);
}

}  // namespace sphera
