// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The programs run headless at a terminal, as a person at a shell sees them:
// every prompt before its answer is awaited, the answer echoed as it is
// typed, a failure reported once, and the shell's prompt on a fresh line.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

TEST(AtATerminal, PromptsShowBeforeTheWaitAndTypingEchoesAsTyped) {
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  TerminalRun run(kSphera4, folder.path());
  ASSERT_TRUE(run.waitFor("CHOOSE A MOLECULE ( 1 - 1 ) :")) << run.shown();
  run.type("1");
  ASSERT_TRUE(run.waitFor(":1")) << "typed, not yet entered:\n" << run.shown();
  run.type("\r");
  ASSERT_TRUE(run.waitFor("View angle (Theta)? ")) << run.shown();
  // A backspace takes the character off the terminal as off the screen.
  run.type("4\x7f");
  ASSERT_TRUE(run.waitFor("4\b \b")) << run.shown();
  run.type("\x03");  // Ctrl-C at the prompt: *Break*, then the key to end
  ASSERT_TRUE(run.waitFor("Hit any key to return to system")) << run.shown();
  run.type(" ");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_TRUE(run.shown().ends_with("Hit any key to return to system\r\n")) << run.shown();
}

TEST(AtATerminal, AFailureIsReportedOnceBeforeTheKeyIsAwaited) {
  TempFolder folder;
  folder.write("DOT.DAT", "1 0 0 0 0\r\n");
  TerminalRun run(kSphera4, folder.path());
  ASSERT_TRUE(run.waitFor("CHOOSE A MOLECULE ( 1 - 1 ) :")) << run.shown();
  run.type("1\r30\r");
  ASSERT_TRUE(run.waitFor("Hit any key to return to system")) << run.shown();
  run.type("x");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(count(run.shown(), "Division by zero in module SPHERA4  at address 1000:0030"), 1U)
      << run.shown();
}

}  // namespace
}  // namespace sphera::testing
