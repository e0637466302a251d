// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include "platform/machine.h"
#include "test_support.h"
#include "viewer/playback.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"
#include "viewer_support.h"

namespace sphera {
namespace {

using sphera::testing::TestBackend;

class Playback : public testing::EachProgram {};

TEST_P(Playback, AKeyTypedDuringTheSheetEndsItAtTheFirstPoll) {
  TestBackend backend("x");
  Machine machine(backend);
  machine.setMode(profile().screenMode);
  StripState strip;
  runPlayback(machine, profile(), strip);
  EXPECT_EQ(backend.polls(), 1);
  EXPECT_EQ(strip.px, 2.0F);
  EXPECT_EQ(strip.k, 1);
  EXPECT_EQ(machine.screen().pastes(), 1u);
  // The key was consumed: nothing is left for the menu to read.
  EXPECT_FALSE(machine.keyboard().poll().has_value());
}

SPHERA_FOR_BOTH_PROGRAMS(Playback);

}  // namespace
}  // namespace sphera
