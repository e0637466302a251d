// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backends driven through a real machine: when scripted keys
// reach the program, when snapshots are taken, and how a session ends.
#include "backends/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/common/key_script.h"
#include "backends/common/key_script_player.h"
#include "platform/host_input.h"
#include "platform/machine.h"
#include "test_support.h"

namespace sphera {
namespace {

using sphera::testing::TempFolder;

// Printed text is caught in memory.
class Captured {
 public:
  Captured() : file_(open_memstream(&buffer_, &size_)) {}
  ~Captured() {
    std::fclose(file_);
    std::free(buffer_);
  }
  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return {buffer_, size_};
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

HeadlessOptions quiet(std::optional<std::string> shot = std::nullopt) {
  HeadlessOptions options;
  options.textOut = nullptr;
  options.shotPath = std::move(shot);
  return options;
}

// The keys polls return until the session ends, '.' for a poll without one.
std::string pollAll(Keyboard& keyboard) {
  std::string seen;
  try {
    for (int i = 0; i < 1000; ++i) {
      const auto key = keyboard.poll();
      seen += key ? static_cast<char>(*key) : '.';
    }
  } catch (const ProgramEnd&) {
    return seen;
  }
  ADD_FAILURE() << "the session did not end";
  return seen;
}

TEST(ScriptedBackend, PollsSeeKeysTypedAheadThenTheSessionEnds) {
  auto backend = makeScriptedBackend(parseKeyScript("ab\n"), quiet());
  Machine machine(*backend);
  EXPECT_EQ(pollAll(machine.keyboard()), "ab\r");
}

TEST(ScriptedBackend, KeysBeyondTheBufferWaitForRoomAndNoneIsLost) {
  const std::string many(Keyboard::kCapacity * 3, 'k');
  auto backend = makeScriptedBackend(parseKeyScript(many), quiet());
  Machine machine(*backend);
  EXPECT_EQ(pollAll(machine.keyboard()), many);
}

TEST(ScriptedBackend, WaitHoldsTheNextKeysBackForExactlyThatManyEmptyPolls) {
  const struct {
    const char* script;
    const char* polls;
  } cases[] = {
      {"{wait 0}x", "x"},
      {"{wait 1}x", ".x"},
      {"{wait 3}xy", "...xy"},
      // Polls that find a key before the wait do not count towards it.
      {"ab{wait 2}c", "ab..c"},
      {"a{wait 1}{wait 2}b", "a...b"},
      {"a{wait 2}", "a.."},
  };
  for (const auto& c : cases) {
    auto backend = makeScriptedBackend(parseKeyScript(c.script), quiet());
    Machine machine(*backend);
    EXPECT_EQ(pollAll(machine.keyboard()), c.polls) << "script: " << c.script;
  }
}

TEST(ScriptedBackend, ABlockingWaitForAKeyEndsAPendingWaitAtOnce) {
  auto backend = makeScriptedBackend(parseKeyScript("a{wait 1000}b"), quiet());
  Machine machine(*backend);
  EXPECT_EQ(machine.keyboard().poll(), 'a');
  EXPECT_EQ(machine.keyboard().poll(), std::nullopt);
  EXPECT_EQ(machine.keyboard().wait(), 'b');
}

TEST(ScriptedBackend, ShotIsTakenOnceTheKeysBeforeItWereRead) {
  TempFolder folder;
  auto backend = makeScriptedBackend(parseKeyScript("12\n{shot mid.png}34\n"), quiet());
  Machine machine(*backend);
  machine.setMode(ScreenMode::Cga320x200);
  EXPECT_EQ(machine.console().readLine(), "12");
  // Every key before the shot is used, but the program has not asked again.
  EXPECT_FALSE(std::filesystem::exists("mid.png"));
  EXPECT_EQ(machine.console().readLine(), "34");
  EXPECT_TRUE(std::filesystem::exists("mid.png"));
  // The shot shows the screen as the second read began: "34" not yet typed.
  EXPECT_EQ(folder.read("mid.png.txt").substr(0, 4), "12\n\n");
}

TEST(ScriptedBackend, UsedUpScriptEndsTheProgramWritingTheFinalSnapshotOnce) {
  TempFolder folder;
  Captured printed;
  HeadlessOptions options = quiet("end.png");
  options.textOut = printed.file();
  auto backend = makeScriptedBackend(parseKeyScript("7\n"), options);
  Machine machine(*backend);
  int asked = 0;
  const int status = runOnMachine("TEST", machine, [&](Machine& m) {
    m.setMode(ScreenMode::Cga320x200);
    for (;;) {
      m.console().print("Angle? ");
      m.console().readLine();
      ++asked;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked, 1);
  // The last line is ended for whatever reads the text next.
  EXPECT_EQ(printed.text(), "Angle? 7\nAngle? \n");
  ASSERT_TRUE(std::filesystem::exists("end.png"));
  EXPECT_EQ(folder.read("end.png.txt").substr(0, 16), "Angle? 7\nAngle?\n");

  std::filesystem::remove("end.png");
  backend->finish();
  EXPECT_FALSE(std::filesystem::exists("end.png"));
}

TEST(ScriptedBackend, ProgramEndingByItselfStillGetsTheFinalSnapshot) {
  TempFolder folder;
  auto backend = makeScriptedBackend(parseKeyScript("more keys"), quiet("end.png"));
  Machine machine(*backend);
  runOnMachine("TEST", machine, [](Machine& m) { m.setMode(ScreenMode::Ega640x350); });
  EXPECT_TRUE(std::filesystem::exists("end.png"));
  EXPECT_TRUE(std::filesystem::exists("end.png.txt"));
}

TEST(ScriptedBackend, AScriptFailingPartWayTypesWhatCameBeforeThenEndsWithStatusTwo) {
  // A malformed token far on, and a read error in the middle of the input.
  const struct {
    const char* name;
    std::function<std::shared_ptr<KeyScriptReader>()> reader;
  } cases[] = {
      {"bad token", [] { return std::make_shared<KeyScriptReader>("ab{nope}cd"); }},
      {"read error",
       [] {
         return std::make_shared<KeyScriptReader>(
             [sent = false](char* into, std::size_t, bool) mutable -> std::optional<std::size_t> {
               if (sent) throw InputError("keys.txt", "Input/output error");
               sent = true;
               into[0] = 'a';
               into[1] = 'b';
               return 2;
             });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::shared_ptr<KeyScriptReader> reader = c.reader();
    auto backend =
        makeScriptedBackend(KeyScriptPlayer::stepsOf(reader), "keys.txt", quiet("end.png"));
    Machine machine(*backend);
    std::string typed;
    runOnMachine("TEST", machine, [&](Machine& m) {
      m.setMode(ScreenMode::Cga320x200);
      for (;;) typed += static_cast<char>(m.keyboard().wait());
    });
    EXPECT_EQ(typed, "ab");
    EXPECT_EQ(backend->exitStatus(), exit_status::kUnusableSettings);
    EXPECT_TRUE(std::filesystem::exists("end.png"));
  }
}

// The terminal backend reads whatever its descriptor gives; a pipe stands in
// for the terminal (it has no terminal modes to set).
class TerminalBackendTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(ends_), 0); }
  void TearDown() override {
    if (ends_[1] >= 0) close(ends_[1]);
    close(ends_[0]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void hangUp() {
    close(ends_[1]);
    ends_[1] = -1;
  }
  int ends_[2] = {-1, -1};
};

TEST_F(TerminalBackendTest, TranslatesLineEndsAndDeleteAndDropsCursorKeys) {
  auto backend = makeTerminalBackend(ends_[0], quiet());
  Machine machine(*backend);
  type("a\r\nb\nc\r\x7f\x1b[A\x1b[15~\x1bOPd\x03\xC3\xA9\x1b");
  hangUp();
  EXPECT_EQ(pollAll(machine.keyboard()), "a\rb\rc\r\bd\x03\x1b");
}

TEST_F(TerminalBackendTest, PollWithoutKeyReturnsAndWaitBlocksUntilOne) {
  auto backend = makeTerminalBackend(ends_[0], quiet());
  Machine machine(*backend);
  EXPECT_EQ(machine.keyboard().poll(), std::nullopt);
  type("z");
  EXPECT_EQ(machine.keyboard().wait(), 'z');
  hangUp();
  EXPECT_THROW(machine.keyboard().wait(), ProgramEnd);
}

}  // namespace
}  // namespace sphera
