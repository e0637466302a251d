// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The numeric value of text: the scan that turns typed or stored characters
// into a single-precision number.
//
// The value is the text's exact value rounded to a 64-bit significand (ties
// to even), as every real is held, and that rounded to a single (ties to
// even). Only the first kKeptDigits significant digits are kept, with a
// power of ten that places them and one bit for whether any later digit was
// not zero, so the scan's memory does not depend on how long the number is.
//
// Why that bit is enough. Reading is a step function of the exact value v:
// below half the least single it gives 0, beyond the single range
// "Overflow", and between them it changes only where rounding v to 64 bits
// moves across a point where the single changes, that is at a point halfway
// between two 64-bit neighbours. Such a point b, with 2^e <= b < 2^(e+1) and
// e >= -150, is an odd multiple of 2^(e-64), so its decimal expansion ends
// 64 - e places after the point, and it has at most
// 64 - e + log10(b) + 1 < 65.4 - 0.7e <= 170 significant digits. Cut v to
// its first kKeptDigits >= 170 significant digits, t, and let u be one unit
// in the last place kept: no such b lies strictly between t and t + u. When
// a digit dropped was not zero, v lies strictly between them, and so does
// t with one more digit 1 after those kept, which therefore reads as v does.
//
// The kept digits are then converted exactly, with whole numbers of a fixed
// size, so the result is the same wherever the program runs, whatever the
// C library's conversions and its long double are.
#include "platform/text_value.h"

#include <array>
#include <cmath>
#include <cstdint>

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

// The places of the leading digit that can still give a single: from 10^39
// up the value is beyond the single range, below 10^-46 it is less than half
// the least single (2^-150, about 7.0e-46) and reads as 0.
constexpr std::int64_t kHighestLead = 38;
constexpr std::int64_t kLowestLead = -46;
static_assert(NumberScanner::kKeptDigits >= 170, "fewer digits could change a value");

// An unsigned whole number of a fixed size, enough for the kept digits and
// the sticky digit divided by the largest power of ten (10^(46 + digits)),
// with 67 bits more for the quotient.
class Wide {
 public:
  static constexpr int kBits = (NumberScanner::kKeptDigits + 1 - kLowestLead) * 3322 / 1000 + 100;
  static constexpr int kLimbs = (kBits + 31) / 32;

  explicit Wide(std::uint32_t value = 0) { limbs_[0] = value; }

  void multiplyAdd(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs_) {
      carry += std::uint64_t{limb} * factor;
      limb = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }
  void timesPowerOfTen(std::int64_t power) {
    for (std::int64_t i = 0; i < power; ++i) multiplyAdd(10, 0);
  }
  int bitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (limbs_[i] != 0) return i * 32 + 32 - __builtin_clz(limbs_[i]);
    }
    return 0;
  }
  void shiftLeft(int bits) {
    const int whole = bits / 32;
    const int part = bits % 32;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const std::uint64_t high = i - whole >= 0 ? limbs_[i - whole] : 0;
      const std::uint64_t low = i - whole - 1 >= 0 ? limbs_[i - whole - 1] : 0;
      limbs_[i] = static_cast<std::uint32_t>(((high << 32 | low) << part) >> 32);
    }
  }
  void halve() {
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint32_t next = i + 1 < kLimbs ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
  }
  bool isZero() const { return bitLength() == 0; }
  bool lessThan(const Wide& other) const {
    for (int i = kLimbs - 1; i >= 0; --i) {
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i];
    }
    return false;
  }
  // Subtracts `other` when it is not larger; says whether it did.
  bool subtractIfFits(const Wide& other) {
    if (lessThan(other)) return false;
    std::uint64_t borrow = 0;
    for (int i = 0; i < kLimbs; ++i) {
      const std::uint64_t difference = std::uint64_t{limbs_[i]} - other.limbs_[i] - borrow;
      limbs_[i] = static_cast<std::uint32_t>(difference);
      borrow = difference >> 63;
    }
    return true;
  }

 private:
  std::array<std::uint32_t, kLimbs> limbs_{};
};

// numerator / denominator rounded to a 64-bit significand, ties to even:
// the significand and the power of two that scales it.
struct Rounded {
  std::uint64_t significand;
  int exponent;
};

Rounded roundedQuotient(Wide numerator, Wide denominator) {
  // Lined up so that the quotient lies in [2^64, 2^65): 64 bits kept, and
  // one that with the remainder says which way to round.
  int shift = 64 - (numerator.bitLength() - denominator.bitLength());
  if (shift > 0) {
    numerator.shiftLeft(shift);
  } else {
    denominator.shiftLeft(-shift);
  }
  denominator.shiftLeft(64);
  if (numerator.lessThan(denominator)) {
    numerator.shiftLeft(1);
    ++shift;
  }
  std::uint64_t significand = 0;
  for (int bit = 64; bit >= 1; --bit) {
    significand = significand << 1 | (numerator.subtractIfFits(denominator) ? 1 : 0);
    denominator.halve();
  }
  const bool halfOrMore = numerator.subtractIfFits(denominator);
  const bool moreThanHalf = halfOrMore && !numerator.isZero();
  int exponent = 1 - shift;
  if (moreThanHalf || (halfOrMore && (significand & 1) != 0)) {
    if (++significand == 0) {  // carried into a 65th bit
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return {significand, exponent};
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
          digitsDropped_ = digitsDropped_ || c != '0';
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
        } else {
          digitsDropped_ = digitsDropped_ || c != '0';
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
  const std::int64_t lead = keptDigits_ - 1 + power;
  if (lead > kHighestLead) fail(Fault::Overflow, Site::TextValue);
  if (lead < kLowestLead) return negative_ ? -0.0F : 0.0F;
  Wide digits;
  for (int i = 0; i < keptDigits_; ++i) digits.multiplyAdd(10, digits_[i] - '0');
  if (digitsDropped_) {
    digits.multiplyAdd(10, 1);
    --power;
  }
  Wide scale(1);
  if (power < 0) {
    scale.timesPowerOfTen(-power);
  } else {
    digits.timesPowerOfTen(power);
  }
  const Rounded r = roundedQuotient(digits, scale);
  // Both factors and their product are exact in extended precision.
  const Real magnitude = Real(r.significand) * Real(std::ldexp(1.0, r.exponent));
  const Real result = negative_ ? -magnitude : magnitude;
  if (std::isinf(static_cast<float>(result))) fail(Fault::Overflow, Site::TextValue);
  return store(result);
}

}  // namespace sphera
