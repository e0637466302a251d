// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What this build left out. A test of a part that was not built skips,
// saying why, instead of vanishing from the list of tests.
#pragma once

namespace sphera::testing {

inline constexpr bool kWindowBuilt = SPHERA_BUILT_WINDOW;
inline constexpr bool kOpenBabelBuilt = SPHERA_BUILT_OPENBABEL;
inline constexpr bool kSnapBuilt = SPHERA_BUILT_SNAP;

inline constexpr const char* kWithoutWindow =
    "built without the window (SPHERA_WINDOW=OFF, or libsdl2-dev missing)";
inline constexpr const char* kWithoutOpenBabel =
    "built without Open Babel (SPHERA_OPENBABEL=OFF, or libopenbabel-dev missing)";
inline constexpr const char* kWithoutSnap = "built without sphera-snap (SPHERA_SNAP=OFF)";

}  // namespace sphera::testing
