// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/extended_real.h"

#include <cstring>
#include <limits>
#include <utility>

namespace sphera {
namespace {

using u64 = std::uint64_t;
using u128 = WideWhole;

// long double is either the x87's format (the native build) or quadruple
// precision (WebAssembly); both hold every extended value exactly.
constexpr bool kX87LongDouble = std::numeric_limits<long double>::digits == 64;
// fromLongDouble and the conversion back know just these two bit layouts, so a long double of some
// other precision must stop the build.
static_assert(kX87LongDouble || std::numeric_limits<long double>::digits == 113);
// The conversions copy a long double whole into a u128 and out again with memcpy, which needs both
// to have the same size.
static_assert(sizeof(long double) == sizeof(u128));

// A stored exponent field is the true exponent plus this, so 1.0 has the field 16383. Both long
// double formats have a 15-bit field, and one bias serves them.
constexpr int kBias = 16383;
constexpr int kQuadFractionBits = 112;
// The x87's least exponent of a normal number, and the lowest bit its
// denormals keep.
constexpr int kLeastExponent = 1 - kBias;
// This comes to -16382 - 63 = -16445: the last bit of a 64-bit significand at the least exponent.
constexpr int kLowestDenormalBit = kLeastExponent - 63;

// v must not be zero, since __builtin_clzll is undefined for zero.
int leadingZeros(u128 v) {
  const auto high = static_cast<u64>(v >> 64);
  return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<u64>(v));
}

// a * b in full, from 32-bit halves: WebAssembly multiplies 64 bits at most.
u128 product(u64 a, u64 b) {
  const u64 aLow = a & 0xFFFFFFFFU;
  const u64 aHigh = a >> 32;
  const u64 bLow = b & 0xFFFFFFFFU;
  const u64 bHigh = b >> 32;
  const u64 low = aLow * bLow;
  const u64 middle1 = aHigh * bLow;
  const u64 middle2 = aLow * bHigh;
  // The carry out of the low 64 bits: three terms below 2^32 are summed, so the sum itself can't
  // overflow. Without it the upper half would be short by up to 2.
  const u64 carry = ((low >> 32) + (middle1 & 0xFFFFFFFFU) + (middle2 & 0xFFFFFFFFU)) >> 32;
  const u64 upper = aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32) + carry;
  const u64 lowHalf = a * b;  // wraps: just the low 64 bits
  return (u128{upper} << 64) | lowHalf;
}

// Shifts of 128 bits by a variable amount, in 64-bit halves: WebAssembly
// has no such shift, and the library's stands-in are calls.
u128 shiftLeft(u128 v, int n) {
  // Returned early because the line for small n shifts by 64 - n, and shifting a 64-bit number by
  // 64 is undefined. n must be from 0 to 127.
  if (n == 0) return v;
  const auto low = static_cast<u64>(v);
  const auto high = static_cast<u64>(v >> 64);
  if (n >= 64) return u128{low << (n - 64)} << 64;
  return (u128{(high << n) | (low >> (64 - n))} << 64) | (low << n);
}

u128 shiftRight(u128 v, int n) {
  // As in shiftLeft, n = 0 would lead to an undefined shift by 64, and n may be at most 127.
  if (n == 0) return v;
  const auto low = static_cast<u64>(v);
  const auto high = static_cast<u64>(v >> 64);
  if (n >= 64) return high >> (n - 64);
  return (u128{high >> n} << 64) | ((low >> n) | (high << (64 - n)));
}

u128 lowBits(u128 v, int n) {  // n from 1 to 128
  if (n >= 128) return v;
  if (n >= 64) return v & ((u128{(u64{1} << (n - 64)) - 1} << 64) | ~u64{0});
  return static_cast<u64>(v) & ((u64{1} << n) - 1);
}

}  // namespace

// The significand and exponent stay 0 here and mean nothing, so callers must look at kind_ before
// they read either.
ExtendedReal ExtendedReal::special(Kind kind, bool negative) {
  ExtendedReal r;
  r.kind_ = kind;
  r.negative_ = negative;
  return r;
}

// Finds the weight of the lowest bit to keep, drops what lies below it with a tie going to even,
// then moves the top bit to bit 63. For m = 2^64 + 3 and scale 0, one bit is dropped: q is 2^63 +
// 1 and the rest is exactly a half, so the odd q goes up to 2^63 + 2.
ExtendedReal ExtendedReal::rounded(bool negative, u128 m, int scale) {
  const int lead = 127 - leadingZeros(m);
  const int exp = lead + scale;
  // For tiny values the lowest bit stays at the denormals' grid, so fewer than 64 bits are kept.
  // Choosing it before rounding is what makes denormals round once and not twice.
  const int lowestKept = exp - 63 > kLowestDenormalBit ? exp - 63 : kLowestDenormalBit;
  const int drop = lowestKept - scale;
  u128 q = m;
  if (drop > 0) {
    // m is below 2^128, so with more than 128 bits to drop it is under half a unit and goes to
    // zero. The test also keeps the shifts below in range.
    if (drop > 128) return special(Kind::Zero, negative);
    const u128 rest = lowBits(m, drop);
    const u128 half = shiftLeft(1, drop - 1);
    // shiftRight can't take 128. No whole unit is left then, but the rest may still round q up to
    // 1.
    q = drop == 128 ? 0 : shiftRight(m, drop);
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  } else {
    // drop is at least -63 here, so the shifted value still fits in 64 bits.
    q = shiftLeft(q, -drop);
  }
  if (q == 0) return special(Kind::Zero, negative);
  const int qLead = 127 - leadingZeros(q);
  ExtendedReal r;
  r.kind_ = Kind::Finite;
  r.negative_ = negative;
  // Taken from q and not from m, since rounding up can lengthen it: 2^65 - 1 becomes q = 2^64 with
  // lowestKept = 1, giving the exponent 65.
  r.exp_ = qLead + lowestKept;
  // Tested after rounding, so a value that rounds up past the largest finite one becomes infinite
  // too.
  if (r.exp_ > kBias) return special(Kind::Infinite, negative);
  // Rounding up may carry into a 65th bit; the bits below it are zero then.
  r.sig_ = static_cast<u64>(qLead > 63 ? shiftRight(q, qLead - 63) : shiftLeft(q, 63 - qLead));
  return r;
}

ExtendedReal ExtendedReal::fromWhole(bool negative, u64 magnitude) {
  if (magnitude == 0) return special(Kind::Zero, negative);
  // At most 64 bits go in, so nothing is rounded off. For 5, the significand becomes 5 * 2^61 and
  // the exponent 2.
  return rounded(negative, magnitude, 0);
}

ExtendedReal ExtendedReal::fromLongDouble(long double value) {
  u128 bits = 0;
  std::memcpy(&bits, &value, sizeof value);
  if constexpr (kX87LongDouble) {
    // The x87's own format: its significand shows the top bit.
    const bool negative = ((bits >> 79) & 1) != 0;
    const int field = static_cast<int>((bits >> 64) & 0x7FFF);
    const auto sig = static_cast<u64>(bits);
    // The shift drops the explicit top bit, leaving the fraction: zero means infinity, anything
    // else not a number.
    if (field == 0x7FFF) return special((sig << 1) != 0 ? Kind::NaN : Kind::Infinite, negative);
    if (sig == 0) return special(Kind::Zero, negative);
    // Field 0 has the same scale as field 1, so denormals use the least exponent. rounded then
    // moves their top bit up to bit 63.
    return rounded(negative, sig, (field == 0 ? kLeastExponent : field - kBias) - 63);
  } else {
    const bool negative = (bits >> 127) != 0;
    const int field = static_cast<int>((bits >> kQuadFractionBits) & 0x7FFF);
    const u128 fraction = bits & ((u128{1} << kQuadFractionBits) - 1);
    if (field == 0x7FFF) return special(fraction != 0 ? Kind::NaN : Kind::Infinite, negative);
    if (field == 0) {
      if (fraction == 0) return special(Kind::Zero, negative);
      return rounded(negative, fraction, kLeastExponent - kQuadFractionBits);
    }
    // Quadruple precision leaves the leading 1 out of its stored fraction, so it is put back. The
    // 113 bits are then rounded to 64.
    return rounded(negative, fraction | (u128{1} << kQuadFractionBits),
                   field - kBias - kQuadFractionBits);
  }
}

// Singles and doubles are held exactly, so no rounding is needed.
ExtendedReal ExtendedReal::fromDouble(double value) {
  u64 bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int field = static_cast<int>((bits >> 52) & 0x7FF);
  const u64 fraction = bits & ((u64{1} << 52) - 1);
  if (field == 0x7FF) return special(fraction != 0 ? Kind::NaN : Kind::Infinite, negative);
  ExtendedReal r;
  r.negative_ = negative;
  if (field == 0) {
    if (fraction == 0) return special(Kind::Zero, negative);
    const int shift = __builtin_clzll(fraction);
    r.sig_ = fraction << shift;
    // A denormal is normalised at once, as the type requires the top bit set. The smallest has
    // fraction 1, so shift is 63 and the exponent -1022 - 52 = -1074.
    r.exp_ = -1022 - (shift - 11);
  } else {
    // The 52 fraction bits move up 11 places to lie just below the leading 1 at bit 63.
    r.sig_ = (u64{1} << 63) | (fraction << 11);
    r.exp_ = field - 1023;
  }
  r.kind_ = Kind::Finite;
  return r;
}

ExtendedReal::operator long double() const {
  u128 bits = 0;
  if constexpr (kX87LongDouble) {
    u64 sig = 0;
    int field = 0;
    switch (kind_) {
      case Kind::Zero:
        break;
      case Kind::Infinite:
        field = 0x7FFF;
        sig = u64{1} << 63;
        break;
      case Kind::NaN:
        field = 0x7FFF;
        sig = u64{3} << 62;
        break;
      case Kind::Finite:
        if (exp_ >= kLeastExponent) {
          field = exp_ + kBias;
          sig = sig_;
        } else {
          // exp_ is never below -16445 for a finite value, so the shift is at most 63.
          sig = sig_ >> (kLeastExponent - exp_);  // a denormal: the bits shifted out are zero
        }
        break;
    }
    bits = (u128(negative_ ? 0x8000 | field : field) << 64) | sig;
  } else {
    bits = negative_ ? u128{1} << 127 : 0;
    switch (kind_) {
      case Kind::Zero:
        break;
      case Kind::Infinite:
        bits |= u128{0x7FFF} << kQuadFractionBits;
        break;
      case Kind::NaN:
        // Sixteen ones from bit 111 up fill the exponent field and the top fraction bit, which
        // marks a quiet NaN.
        bits |= u128{0xFFFF} << (kQuadFractionBits - 1);
        break;
      case Kind::Finite:
        if (exp_ >= kLeastExponent) {
          bits |= u128(exp_ + kBias) << kQuadFractionBits;
          // The shift by 49 brings the top bit of sig_ to bit 112, where the mask removes it
          // because this format implies it.
          bits |= (u128{sig_} << (kQuadFractionBits - 63)) & ((u128{1} << kQuadFractionBits) - 1);
        } else {
          // An x87 denormal: quadruple precision has the bits to spare.
          bits |= u128{sig_} << (kQuadFractionBits - 63 - (kLeastExponent - exp_));
        }
        break;
    }
  }
  long double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float ExtendedReal::toFloat() const {
  const std::uint32_t sign = negative_ ? 0x80000000U : 0;
  std::uint32_t bits = sign;
  if (kind_ == Kind::Infinite) {
    bits |= 0x7F800000U;
  } else if (kind_ == Kind::NaN) {
    bits |= 0x7FC00000U;
  } else if (kind_ == Kind::Finite) {
    // Kept down to 2^(exp - 23), or to the single denormals' 2^-149.
    const int lowestKept = exp_ - 23 > -149 ? exp_ - 23 : -149;
    // This is 40 for a normal single and grows as the value sinks below 2^-126: at exp_ = -127 it
    // is 41.
    const int drop = lowestKept - (exp_ - 63);
    u64 q = 0;
    if (drop < 64) {
      const u64 rest = sig_ & ((u64{1} << drop) - 1);
      const u64 half = u64{1} << (drop - 1);
      q = sig_ >> drop;
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    } else if (drop == 64 && sig_ > (u64{1} << 63)) {
      // Here the value lies from 2^-150 up to 2^-149. Above the half it rounds to the least
      // denormal; exactly a half goes to the even 0, as does anything smaller.
      q = 1;
    }
    if (q >= (u64{1} << 23)) {
      int kept = lowestKept;
      // Rounding up carried into a 25th bit, so the significand is halved and the exponent raised
      // to match.
      if (q == (u64{1} << 24)) {
        q >>= 1;
        ++kept;
      }
      // A denormal that rounds up to 2^23 also comes here: kept is -149, so the field is 1, the
      // least normal single.
      const int biased = kept + 23 + 127;
      bits |= biased >= 255 ? 0x7F800000U
                            : (static_cast<std::uint32_t>(biased) << 23) |
                                  (static_cast<std::uint32_t>(q) & 0x7FFFFFU);
    } else {
      bits |= static_cast<std::uint32_t>(q);  // a single denormal, or zero
    }
  }
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// On false, result is left as it was. limit must not be negative, since it is compared as an
// unsigned number. 2.5 gives 2 and 3.5 gives 4.
bool ExtendedReal::nearestWhole(std::int64_t limit, std::int64_t& result) const {
  if (kind_ == Kind::Zero) {
    result = 0;
    return true;
  }
  // From 2^63 up the value can't fit the result, whatever the limit.
  if (kind_ != Kind::Finite || exp_ > 62) return false;
  u64 whole = 0;
  if (exp_ >= 0) {
    const int dropped = 63 - exp_;
    whole = dropped == 0 ? sig_ : sig_ >> dropped;
    if (dropped > 0) {
      const u64 rest = sig_ & ((u64{1} << dropped) - 1);
      const u64 half = u64{1} << (dropped - 1);
      if (rest > half || (rest == half && (whole & 1) != 0)) ++whole;
    }
  } else if (exp_ == -1 && sig_ > (u64{1} << 63)) {
    whole = 1;  // above a half; exactly a half goes to the even 0
  }
  if (whole > static_cast<u64>(limit)) return false;
  result = negative_ ? -static_cast<std::int64_t>(whole) : static_cast<std::int64_t>(whole);
  return true;
}

ExtendedReal ExtendedReal::floor() const {
  // From exponent 63 up every significand bit is worth at least 1, so the value is already whole.
  // Zeros, infinities and NaN also come back unchanged.
  if (kind_ != Kind::Finite || exp_ >= 63) return *this;
  if (exp_ < 0) return negative_ ? ExtendedReal(-1) : special(Kind::Zero, false);
  const int dropped = 63 - exp_;
  const u64 mask = (u64{1} << dropped) - 1;
  if ((sig_ & mask) == 0) return *this;
  ExtendedReal r = *this;
  // Clearing the fraction bits moves the value towards zero, which is the floor for positive
  // numbers alone. -2.5 becomes -2 here, and the last line then makes it -3.
  r.sig_ &= ~mask;
  if (!negative_) return r;
  // Below zero the floor is one further from zero.
  return rounded(true, u128{r.sig_ >> dropped} + 1, dropped + exp_ - 63);
}

int ExtendedReal::compare(ExtendedReal a, ExtendedReal b) {
  // 2 matches none of the results the comparison operators test for, so each of them is false when
  // a NaN takes part.
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return 2;
  const auto order = [](const ExtendedReal& x) {
    // Magnitude class: zero, finite, infinite; then exponent and significand.
    return x.kind_ == Kind::Zero ? 0 : x.kind_ == Kind::Infinite ? 2 : 1;
  };
  if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero) return 0;
  const int signA = a.kind_ == Kind::Zero ? 0 : (a.negative_ ? -1 : 1);
  const int signB = b.kind_ == Kind::Zero ? 0 : (b.negative_ ? -1 : 1);
  if (signA != signB) return signA < signB ? -1 : 1;
  int magnitude = 0;  // |a| against |b|
  if (order(a) != order(b)) {
    magnitude = order(a) < order(b) ? -1 : 1;
  } else if (a.kind_ == Kind::Finite) {
    // The exponent decides first, which holds because finite significands have their top bit set.
    if (a.exp_ != b.exp_) {
      magnitude = a.exp_ < b.exp_ ? -1 : 1;
    } else if (a.sig_ != b.sig_) {
      magnitude = a.sig_ < b.sig_ ? -1 : 1;
    }
  }
  return signA < 0 ? -magnitude : magnitude;
}

ExtendedReal ExtendedReal::add(ExtendedReal a, ExtendedReal b, bool subtract) {
  // b is a copy, so subtraction is addition with its sign turned, and the caller's value is
  // untouched.
  if (subtract) b.negative_ = !b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return special(Kind::NaN, false);
  if (a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite) {
    if (a.kind_ == Kind::Infinite && b.kind_ == Kind::Infinite && a.negative_ != b.negative_) {
      return special(Kind::NaN, false);
    }
    return a.kind_ == Kind::Infinite ? a : b;
  }
  if (a.kind_ == Kind::Zero && b.kind_ == Kind::Zero) {
    return special(Kind::Zero, a.negative_ && b.negative_);
  }
  if (b.kind_ == Kind::Zero) return a;
  if (a.kind_ == Kind::Zero) return b;
  // With the larger magnitude in a, ma - mb can't go below zero and the result has the sign of a.
  if (b.exp_ > a.exp_ || (b.exp_ == a.exp_ && b.sig_ > a.sig_)) std::swap(a, b);
  const int distance = a.exp_ - b.exp_;
  // The top bit goes to bit 125: the sum has room for a carry above it, and 62 spare bits below
  // take what b loses in the alignment.
  const u128 ma = u128{a.sig_} << 62;
  u128 mb = u128{b.sig_} << 62;
  if (distance >= 126) {
    mb = 1;  // only its being there counts
  } else if (distance > 0) {
    // Bits shifted out of b are remembered as a 1 in the lowest place, so that rounded can tell a
    // true tie from a value just beside it.
    const bool sticky = lowBits(mb, distance) != 0;
    mb = shiftRight(mb, distance) | (sticky ? 1 : 0);
  }
  const u128 m = a.negative_ == b.negative_ ? ma + mb : ma - mb;
  // Equal values of opposite sign cancel to a positive zero, whichever of them was negative.
  if (m == 0) return special(Kind::Zero, false);
  return rounded(a.negative_, m, a.exp_ - 63 - 62);
}

ExtendedReal ExtendedReal::multiply(ExtendedReal a, ExtendedReal b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return special(Kind::NaN, false);
  if (a.kind_ == Kind::Infinite || b.kind_ == Kind::Infinite) {
    if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) return special(Kind::NaN, false);
    return special(Kind::Infinite, negative);
  }
  if (a.kind_ == Kind::Zero || b.kind_ == Kind::Zero) return special(Kind::Zero, negative);
  // The product is exact in 128 bits, so the rounding here is the only one. Each significand
  // carries a scale of exp - 63, hence the 126: 1 * 1 is 2^126 * 2^-126.
  return rounded(negative, product(a.sig_, b.sig_), a.exp_ + b.exp_ - 126);
}

ExtendedReal ExtendedReal::divide(ExtendedReal a, ExtendedReal b) {
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::NaN || b.kind_ == Kind::NaN) return special(Kind::NaN, false);
  if (a.kind_ == Kind::Infinite) {
    return b.kind_ == Kind::Infinite ? special(Kind::NaN, false)
                                     : special(Kind::Infinite, negative);
  }
  if (b.kind_ == Kind::Infinite) return special(Kind::Zero, negative);
  if (b.kind_ == Kind::Zero) {
    // Zero by zero is not a number; another finite value by zero is infinite.
    return special(a.kind_ == Kind::Zero ? Kind::NaN : Kind::Infinite, negative);
  }
  if (a.kind_ == Kind::Zero) return special(Kind::Zero, negative);
  // At least 65 quotient bits, so the rounding bit is a real one; the rest
  // only counts as being there or not.
  const u128 numerator = u128{a.sig_} << 64;
  u128 q = numerator / b.sig_;
  u128 r = numerator % b.sig_;
  int shift = 64;
  // With the smaller significand on top the quotient has just 64 bits, so one more step of long
  // division brings the 65th.
  if (a.sig_ < b.sig_) {
    r <<= 1;
    q <<= 1;
    if (r >= b.sig_) {
      r -= b.sig_;
      q |= 1;
    }
    shift = 65;
  }
  // The remainder is added as one more bit below the quotient, which accounts for the final - 1 in
  // the scale. For 1 / 3, shift is 65 and the scale 0 - 1 - 65 - 1 = -67.
  return rounded(negative, (q << 1) | (r != 0 ? 1 : 0), a.exp_ - b.exp_ - shift - 1);
}

}  // namespace sphera
