// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Viewer tests that run once for each program, named after it:
// `BothPrograms/Sheet.CellBoxes/sphera4`, `.../sphera16`.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "viewer/profile.h"

namespace sphera::testing {

class EachProgram : public ::testing::TestWithParam<const DisplayProfile*> {
 protected:
  // GetParam is valid only while a parameterised test exists, which includes the constructor of a
  // derived fixture.
  static const DisplayProfile& profile() { return *GetParam(); }
  static bool sixteenColours() { return profile().screenMode == ScreenMode::Ega640x350; }
};

// The profiles are listed by address, and programName compares addresses, so a copy of the
// four-colour profile would be named sphera16.
inline const DisplayProfile* const kBothProfiles[] = {&kSphera4Profile, &kSphera16Profile};

inline std::string programName(const ::testing::TestParamInfo<const DisplayProfile*>& info) {
  return info.param == &kSphera4Profile ? "sphera4" : "sphera16";
}

}  // namespace sphera::testing

// Use at namespace scope, after the fixture is defined; the fully qualified names let it work
// inside any namespace.
#define SPHERA_FOR_BOTH_PROGRAMS(suite)                                           \
  INSTANTIATE_TEST_SUITE_P(BothPrograms, suite,                                   \
                           ::testing::ValuesIn(::sphera::testing::kBothProfiles), \
                           ::sphera::testing::programName)
