// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The number rules of the emulated machine.
//
// Real values are stored as `float`. Every expression that computes one is
// written in `Real` (the x87 80-bit type, 64-bit significand) and reduced to
// single precision exactly once, by `store`, when the result is kept. Whole
// numbers are 16-bit; converting a real to one rounds half to even and fails
// with "Overflow" outside -32768..32767.
#pragma once

#include <cstdint>

#include "platform/extended_real.h"

namespace sphera {

// The x87's format where it is the hardware's long double; in WebAssembly,
// whose long double is wider, the same format in software.
#if defined(__wasm__)
using Real = ExtendedReal;
#else
using Real = long double;
#endif
using Whole = std::int16_t;

// Rounds to single precision (to nearest, ties to even). A result beyond the
// single range, or not a number, is the "Overflow" failure.
float store(Real value);

// Nearest whole number, ties to even; "Overflow" outside the 16-bit range.
Whole roundWhole(Real value);

// Largest whole value not above `value`, kept as a real.
Real floorReal(Real value);

// a / b, failing with "Division by zero" when b is zero.
Real divide(Real a, Real b);

// Integer arithmetic on whole numbers: "Overflow" outside the 16-bit range.
Whole wholeFrom(long value);

// Degrees to radians with the program's pi, multiplying before dividing.
Real radians(Real degrees);

inline constexpr float kPi = 3.14159F;

}  // namespace sphera
