// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/numbers.h"

#include <cmath>

#include "platform/failure.h"

namespace sphera {

#if defined(__wasm__)

float store(Real value) {
  const float kept = value.toFloat();
  if (!std::isfinite(kept)) fail(Fault::Overflow, Site::StoreReal);
  return kept;
}

Whole roundWhole(Real value) {
  std::int64_t nearest = 0;
  if (!value.nearestWhole(32768, nearest) || nearest > 32767) {
    fail(Fault::Overflow, Site::RoundWhole);
  }
  return static_cast<Whole>(nearest);
}

Real floorReal(Real value) { return value.floor(); }

#else

float store(Real value) {
  const float kept = static_cast<float>(value);
  if (!std::isfinite(kept)) fail(Fault::Overflow, Site::StoreReal);
  return kept;
}

Whole roundWhole(Real value) {
  if (std::isnan(value)) fail(Fault::Overflow, Site::RoundWhole);
  // rint honours the current rounding mode, which is never changed from
  // round-to-nearest-even in this program. Unlike nearbyint it may raise the
  // inexact flag, which nothing reads, and so needs no save and restore of
  // the floating-point environment: one instruction instead of a library call.
  const Real nearest = std::rint(value);
  if (nearest < -32768.0L || nearest > 32767.0L) fail(Fault::Overflow, Site::RoundWhole);
  // Whole already, so through double exactly; converting from long double
  // straight away would switch the x87 rounding mode to truncation and back,
  // which stalls the pipeline on every call.
  return static_cast<Whole>(static_cast<double>(nearest));
}

Real floorReal(Real value) { return std::floor(value); }

#endif

Real divide(Real a, Real b) {
  if (b == 0.0L) fail(Fault::DivisionByZero, Site::Divide);
  return a / b;
}

Whole wholeFrom(long value) {
  if (value < -32768L || value > 32767L) fail(Fault::Overflow, Site::WholeArithmetic);
  return static_cast<Whole>(value);
}

Real radians(Real degrees) { return degrees * static_cast<Real>(kPi) / 180.0L; }

}  // namespace sphera
