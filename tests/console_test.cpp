// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "test_support.h"

namespace sphera {
namespace {

using sphera::testing::TestBackend;

// Runs the text console of a Machine against a test backend that is given its keystrokes as a
// string up front. What the console does is then read back in two places: the text rows of the
// screen, and the plain text that the backend logs in printed(). The fixture serves the printing
// and cursor tests, which need no keys. The input and report tests build their own backend and
// machine, since their keys differ, and must set a screen mode before they use the console.
class ConsoleTest : public ::testing::Test {
 protected:
  // Hiding the key line opens row 25 to the cursor, which the tests that write there rely on.
  explicit ConsoleTest(std::string_view keys = {}) : backend_(keys), machine_(backend_) {
    machine_.setMode(ScreenMode::Cga320x200);
    machine_.console().hideKeyLine();
  }
  Console& console() { return machine_.console(); }
  // Rows count from 1, and the text comes back without trailing blanks: an untouched row reads as
  // "".
  std::string row(int r) { return machine_.screen().textRow(r); }
  Machine& machine() { return machine_; }

  // Must stay declared before machine_: members are built in declaration order, and the machine is
  // constructed from the backend.
  TestBackend backend_;
  Machine machine_;
};

// A whole number takes a leading blank or minus and one trailing blank, so 5 and -12 give " 5 -12
// ". In two columns 7 becomes " 7" and 2.5 becomes " 2", while 100 does not fit and is printed in
// full behind a "%".
TEST_F(ConsoleTest, PrintsNumbersInTheMachinesLayout) {
  console().printWhole(5);
  console().printWhole(-12);
  console().print("|");
  console().newLine();
  console().printTwoColumns(7);
  console().printTwoColumns(2.5);
  console().printTwoColumns(13);
  console().printTwoColumns(100);
  EXPECT_EQ(row(1), " 5 -12 |");
  EXPECT_EQ(row(2), " 7 213%100");
}

// The row has 40 columns. An item too long for the rest of a row moves down whole, but one that
// starts in column 1 has nowhere better to go and is split, here 45 characters into 40 and 5.
TEST_F(ConsoleTest, AnItemThatDoesNotFitStartsANewLineAndTextWraps) {
  console().print(std::string(35, 'a'));
  console().print("bcdefghij");  // 9 characters, 5 columns left
  EXPECT_EQ(row(1), std::string(35, 'a'));
  EXPECT_EQ(row(2), "bcdefghij");
  console().moveCursor(3, 1);
  console().print(std::string(45, 'x'));  // from column 1 it wraps instead
  EXPECT_EQ(row(3), std::string(40, 'x'));
  EXPECT_EQ(row(4), std::string(5, 'x'));
}

TEST_F(ConsoleTest, RowTwentyFiveStaysOutsideTheScrollingArea) {
  console().moveCursor(25, 1);
  console().print("BENZENE.DAT");
  console().moveCursor(1, 1);
  for (int i = 1; i <= 30; ++i) console().printLine("line " + std::to_string(i));
  EXPECT_EQ(row(1), "line 8");
  EXPECT_EQ(row(23), "line 30");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "BENZENE.DAT");
}

TEST_F(ConsoleTest, PlainTextGoesOnOnANewLineAfterAClearedScreen) {
  // The file name on row 25 once ran straight into the message that followed
  // the cleared screen.
  console().moveCursor(25, 1);
  console().print("LONG.DAT");
  console().clearScreen();
  console().printLine("Viewing distance");
  console().clearScreen();
  console().print("menu");
  // Clearing adds a line end to the log only when the last line is still open: one after
  // "LONG.DAT", none after "Viewing distance", which printLine had already ended.
  EXPECT_EQ(backend_.printed(), "LONG.DAT\nViewing distance\nmenu");
}

TEST_F(ConsoleTest, CursorOutsideTheGridIsRefused) {
  // Each pair lies one step beyond one edge of the 25 by 40 grid. Row 25 itself would be accepted
  // here, because the fixture has hidden the key line.
  for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 41}}) {
    EXPECT_THROW(console().moveCursor(r, c), Failure) << r << "," << c;
  }
}

// Built without the fixture, whose constructor would already have hidden the key line. Column 80
// is the last one in this mode.
TEST(ConsoleKeys, RowTwentyFiveNeedsTheKeyLineHidden) {
  TestBackend backend;
  Machine machine(backend);
  machine.setMode(ScreenMode::Ega640x350);
  EXPECT_THROW(machine.console().moveCursor(25, 1), Failure);
  machine.console().hideKeyLine();
  EXPECT_NO_THROW(machine.console().moveCursor(25, 80));
}

struct TypedLine {
  const char* keys;
  const char* line;
};

TEST(ConsoleInput, ReadsALineWithEchoAndEditing) {
  // Backspace removes the last character and does nothing on an empty line; Escape (\x1b) drops
  // all that was typed so far.
  const TypedLine cases[] = {
      {"abc\n", "abc"}, {"abx\bc\n", "abc"}, {"\b\bab\n", "ab"}, {"wrong\x1bright\n", "right"},
      {"\n", ""},
  };
  for (const auto& c : cases) {
    TestBackend backend(c.keys);
    Machine machine(backend);
    machine.setMode(ScreenMode::Cga320x200);
    machine.console().print(">>");
    EXPECT_EQ(machine.console().readLine(), c.line) << c.keys;
    // Only the edited text may remain after the prompt, so "abx\bc" must leave ">>abc" with no
    // trace of the x. The log below follows the same rule.
    EXPECT_EQ(machine.screen().textRow(1), std::string(">>") + c.line);
    EXPECT_EQ(machine.console().row(), 2);
    EXPECT_EQ(backend.printed(), std::string(">>") + c.line + "\n");
  }
}

// The 45 characters past the limit are dropped, yet the Enter after them still ends the line.
TEST(ConsoleInput, KeepsAtMost255Characters) {
  TestBackend backend(std::string(300, '7') + "\n");
  Machine machine(backend);
  machine.setMode(ScreenMode::Ega640x350);
  EXPECT_EQ(machine.console().readLine(), std::string(255, '7'));
}

TEST(ConsoleInput, CtrlCBreaksOff) {
  TestBackend backend("12\x03");
  Machine machine(backend);
  machine.setMode(ScreenMode::Cga320x200);
  try {
    machine.console().readLine();
    // Reached only if readLine returns normally; Ctrl-C has to arrive as a Failure instead.
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "*Break*");
  }
}

// Blanks are ignored even between digits, so "4 5" is 45, and an empty line counts as 0. Letters
// or a comma make the whole line invalid, and the question is asked again. The expected values are
// exact in a float, so plain equality holds.
TEST(ConsoleInput, AsksForANumberUntilTheLineHoldsOne) {
  const struct {
    const char* keys;
    float value;
    int redos;
  } cases[] = {
      {"30\n", 30.0F, 0},         {"4 5\n", 45.0F, 0},   {"\n", 0.0F, 0},
      {"  -2.5e1 \n", -25.0F, 0}, {"abc\n7\n", 7.0F, 1}, {"3xy\n1,2\n9\n", 9.0F, 2},
  };
  for (const auto& c : cases) {
    TestBackend backend(c.keys);
    Machine machine(backend);
    machine.setMode(ScreenMode::Ega640x350);
    EXPECT_EQ(machine.console().askNumber("View angle (Theta)"), c.value) << c.keys;
    std::size_t redos = 0;
    // Stepping one past each match keeps find from returning the same one forever.
    for (std::size_t at = 0;
         (at = backend.printed().find("Redo from start", at)) != std::string::npos; ++at) {
      ++redos;
    }
    EXPECT_EQ(redos, static_cast<std::size_t>(c.redos)) << c.keys;
  }
}

TEST(ConsoleInput, RedoFromStartLeavesAnEmptyLineBeforeIt) {
  TestBackend backend("abc\n1\n");
  Machine machine(backend);
  machine.setMode(ScreenMode::Cga320x200);
  machine.console().askNumber("View angle (Theta)");
  EXPECT_EQ(backend.printed(),
            "View angle (Theta)? abc\n\nRedo from start\nView angle (Theta)? 1\n");
  EXPECT_EQ(machine.screen().textRow(2), "");
  EXPECT_EQ(machine.screen().textRow(3), "Redo from start");
}

// The module name is padded to eight characters, hence the two blanks after SPHERA4 and the single
// one after SPHERA16.
TEST(FailureReport, ReadsAsTheMachineWroteIt) {
  EXPECT_EQ(failureLine("Overflow", "SPHERA4", "1000:0020"),
            "Overflow in module SPHERA4  at address 1000:0020");
  EXPECT_EQ(failureLine("File not found", "SPHERA16", "4000:0010"),
            "File not found in module SPHERA16 at address 4000:0010");
  EXPECT_EQ(siteAddress(Site::OpenFile), "4000:0010");
}

// Records where the text cursor is each time the program is about to read a
// key, and whether the cursor's cell shows anything in the screen's pixels.
class CursorWatcher : public TestBackend {
 public:
  using TestBackend::TestBackend;
  struct Seen {
    int row;
    int column;
    bool cellLinesBlank;
  };
  void attach(const Screen& screen) override { screen_ = &screen; }
  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    // The sample is taken before the base class delivers the key, so it shows the cursor as it
    // stood while the program waited. Reads with no cursor on the screen are not recorded.
    if (pump == Pump::Read && screen_->cursor()) {
      const auto [row, column] = *screen_->cursor();
      const ModeGeometry& g = screen_->geometry();
      bool blank = true;
      // Looks at the two bottom pixel lines of the cell. Text positions count from 1 and pixels
      // from 0: with cells of 8 by 8, row 1 and column 8 cover y 6 to 7 and x 56 to 63.
      for (int y = row * g.cellHeight - 2; y < row * g.cellHeight; ++y) {
        for (int x = (column - 1) * g.cellWidth; x < column * g.cellWidth; ++x) {
          blank = blank && screen_->pixel(x, y) == 0;
        }
      }
      seen.push_back({row, column, blank});
    }
    TestBackend::pumpKeys(keyboard, pump);
  }
  std::vector<Seen> seen;

 private:
  const Screen* screen_ = nullptr;
};

TEST(TextCursor, MarksTheNextCellWhileALineIsTypedAndNeverTouchesThePixels) {
  CursorWatcher backend("ab\bc\n");
  Machine machine(backend);
  machine.setMode(ScreenMode::Cga320x200);
  EXPECT_FALSE(machine.screen().cursor());
  machine.console().print("Angle? ");
  EXPECT_EQ(machine.console().readLine(), "ac");
  // One position per key read. The prompt fills seven columns, so "a" is awaited in column 8, "b"
  // in 9 and the backspace in 10; that moves back to 9 for "c", and Enter is awaited in 10.
  const std::vector<std::pair<int, int>> expected = {{1, 8}, {1, 9}, {1, 10}, {1, 9}, {1, 10}};
  ASSERT_EQ(backend.seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(backend.seen[i].row, expected[i].first) << "key " << i;
    EXPECT_EQ(backend.seen[i].column, expected[i].second) << "key " << i;
    EXPECT_TRUE(backend.seen[i].cellLinesBlank) << "key " << i;
  }
  EXPECT_FALSE(machine.screen().cursor()) << "gone once the line is entered";

  // A line ended by Ctrl-C takes the cursor away too.
  backend.type("z\x03");
  EXPECT_THROW(machine.console().readLine(), Failure);
  EXPECT_FALSE(machine.screen().cursor());
}

// The report starts on a fresh line although "partial" was left open. The single "x" answers the
// wait for a key, and the caller gets status 0 despite the failure.
TEST(FailureReport, ShowsTheReportWaitsForAKeyAndEndsWithStatusZero) {
  TestBackend backend("x");
  Machine machine(backend);
  const int status = runOnMachine("SPHERA4", machine, [](Machine& m) {
    m.setMode(ScreenMode::Cga320x200);
    m.console().print("partial");
    fail(Fault::DivisionByZero, Site::Divide);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(backend.printed(),
            "partial\nDivision by zero in module SPHERA4  at address 1000:0030\n\n"
            "Hit any key to return to system\n");
}

}  // namespace
}  // namespace sphera
