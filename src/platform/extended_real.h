// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The x87's extended reals, computed in software.
//
// In WebAssembly `long double` is quadruple precision in software: more
// significand than the x87's, and slow. There the program's reals are this
// type instead, which computes exactly as the x87 does: a 64-bit
// significand, the same exponent range, every sum, difference, product and
// quotient rounded once to nearest even (denormals on the x87's grid). Its
// arithmetic is whole-number work on the significand, which is quick.
//
// It builds everywhere, so the native tests can hold every operation
// against the x87 itself; only the web edition's numbers use it.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace sphera {

// Wide enough for a product of two significands.
__extension__ typedef unsigned __int128 WideWhole;  // NOLINT(modernize-use-using): __extension__

class ExtendedReal {
 public:
  ExtendedReal() = default;
  template <typename T>
  requires std::is_arithmetic_v<T> ExtendedReal(
      T value) {  // NOLINT(google-explicit-constructor): as long double converts
    if constexpr (std::is_same_v<T, long double>) {
      *this = fromLongDouble(value);
    } else if constexpr (std::is_floating_point_v<T>) {
      *this = fromDouble(static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
      *this = fromWhole(value < 0, value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value));
    } else {
      *this = fromWhole(false, static_cast<std::uint64_t>(value));
    }
  }
  // Exact: quadruple precision, and the x87's own format, hold every value.
  operator long double() const;  // NOLINT(google-explicit-constructor)

  // Rounded once, to nearest even, from the 64-bit significand.
  float toFloat() const;
  bool isNaN() const { return kind_ == Kind::NaN; }
  // Nearest whole number, ties to even; false when it is beyond `limit` in size.
  bool nearestWhole(std::int64_t limit, std::int64_t& result) const;
  ExtendedReal floor() const;

  friend ExtendedReal operator+(ExtendedReal a, ExtendedReal b) { return add(a, b, false); }
  friend ExtendedReal operator-(ExtendedReal a, ExtendedReal b) { return add(a, b, true); }
  friend ExtendedReal operator*(ExtendedReal a, ExtendedReal b) { return multiply(a, b); }
  friend ExtendedReal operator/(ExtendedReal a, ExtendedReal b) { return divide(a, b); }
  friend ExtendedReal operator-(ExtendedReal a) {
    a.negative_ = !a.negative_;
    return a;
  }
  ExtendedReal& operator+=(ExtendedReal b) { return *this = *this + b; }
  ExtendedReal& operator-=(ExtendedReal b) { return *this = *this - b; }
  ExtendedReal& operator*=(ExtendedReal b) { return *this = *this * b; }
  ExtendedReal& operator/=(ExtendedReal b) { return *this = *this / b; }

  // -1, 0 or 1; 2 when either is not a number.
  static int compare(ExtendedReal a, ExtendedReal b);
  friend bool operator==(ExtendedReal a, ExtendedReal b) { return compare(a, b) == 0; }
  friend bool operator<(ExtendedReal a, ExtendedReal b) { return compare(a, b) == -1; }
  friend bool operator>(ExtendedReal a, ExtendedReal b) { return compare(a, b) == 1; }
  friend bool operator<=(ExtendedReal a, ExtendedReal b) {
    const int c = compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(ExtendedReal a, ExtendedReal b) {
    const int c = compare(a, b);
    return c == 1 || c == 0;
  }

 private:
  enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };

  static ExtendedReal fromLongDouble(long double value);
  static ExtendedReal fromDouble(double value);
  static ExtendedReal fromWhole(bool negative, std::uint64_t magnitude);
  static ExtendedReal add(ExtendedReal a, ExtendedReal b, bool subtract);
  static ExtendedReal multiply(ExtendedReal a, ExtendedReal b);
  static ExtendedReal divide(ExtendedReal a, ExtendedReal b);
  static ExtendedReal special(Kind kind, bool negative);
  // m * 2^scale, rounded to the x87's precision (m not zero).
  static ExtendedReal rounded(bool negative, WideWhole m, int scale);

  // Finite: sig * 2^(exp - 63), the top bit of sig set.
  std::uint64_t sig_ = 0;
  std::int32_t exp_ = 0;
  bool negative_ = false;
  Kind kind_ = Kind::Zero;
};

// Mixed with the built-in numbers the way long double mixes with them.
// NOLINTBEGIN(bugprone-macro-parentheses): its arguments are an operator and a type
#define SPHERA_EXTENDED_MIXED(op, result)                                    \
  template <typename T>                                                      \
  requires std::is_arithmetic_v<T> result operator op(ExtendedReal a, T b) { \
    return a op ExtendedReal(b);                                             \
  }                                                                          \
  template <typename T>                                                      \
  requires std::is_arithmetic_v<T> result operator op(T a, ExtendedReal b) { \
    return ExtendedReal(a) op b;                                             \
  }
SPHERA_EXTENDED_MIXED(+, ExtendedReal)
SPHERA_EXTENDED_MIXED(-, ExtendedReal)
SPHERA_EXTENDED_MIXED(*, ExtendedReal)
SPHERA_EXTENDED_MIXED(/, ExtendedReal)
SPHERA_EXTENDED_MIXED(==, bool)
SPHERA_EXTENDED_MIXED(<, bool)
SPHERA_EXTENDED_MIXED(>, bool)
SPHERA_EXTENDED_MIXED(<=, bool)
SPHERA_EXTENDED_MIXED(>=, bool)
#undef SPHERA_EXTENDED_MIXED
// NOLINTEND(bugprone-macro-parentheses)

}  // namespace sphera

// The limits of the x87's extended format.
template <>
class std::numeric_limits<sphera::ExtendedReal> {
 public:
  static constexpr bool is_specialized = true;
  static constexpr bool is_signed = true;
  static constexpr bool has_infinity = true;
  static constexpr bool has_quiet_NaN = true;
  static constexpr int digits = 64;
  static constexpr int radix = 2;
  static constexpr int max_exponent = 16384;
  static constexpr int min_exponent = -16381;
  static sphera::ExtendedReal quiet_NaN() { return __builtin_nanl(""); }
  static sphera::ExtendedReal infinity() { return __builtin_infl(); }
  static sphera::ExtendedReal max() { return 0x1.fffffffffffffffep16383L; }
  static sphera::ExtendedReal lowest() { return -0x1.fffffffffffffffep16383L; }
  static sphera::ExtendedReal min() { return 0x1p-16382L; }
  static sphera::ExtendedReal epsilon() { return 0x1p-63L; }
};
