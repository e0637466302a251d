// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The display profiles: how their numbers fit each other and the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/numbers.h"
#include "platform/screen.h"
#include "viewer/profile.h"

namespace sphera {
namespace {

// Both programs' profiles: the rules below tie their numbers to each other and to the screen, so an
// edit to one number that breaks the picture shows here.
TEST(Profile, FramesMakeOneFullTurnAndTheStripSpansTheScreen) {
  for (const DisplayProfile* p : {&kSphera4Profile, &kSphera16Profile}) {
    SCOPED_TRACE(p->moduleName);
    EXPECT_EQ(p->angleStep, roundWhole(360.0L / p->frameCount));
    int frames = 0;
    float last = 0;
    for (float phi = p->angleStep; phi <= 360.0F; phi = store(Real(phi) + p->angleStep)) {
      ++frames;
      last = phi;
    }
    EXPECT_EQ(frames, p->frameCount);
    EXPECT_EQ(last, 360.0F);
    EXPECT_EQ(p->stripRightEdge, geometryOf(p->screenMode).width);
  }
}

TEST(Profile, TheProgramItNamesIsTheOneWhoseScreenItUses) {
  EXPECT_EQ(std::string(kSphera4Profile.moduleName), "SPHERA4");
  EXPECT_EQ(geometryOf(kSphera4Profile.screenMode).colours, 4);
  EXPECT_EQ(std::string(kSphera16Profile.moduleName), "SPHERA16");
  EXPECT_EQ(geometryOf(kSphera16Profile.screenMode).colours, 16);
}

}  // namespace
}  // namespace sphera
