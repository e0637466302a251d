// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend's key handling, fed synthetic SDL events. It needs a
// display (CI runs it under a virtual one) and skips without.
#if SPHERA_BUILT_WINDOW
#include "backends/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "backends/common/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "test_support.h"

namespace sphera {
namespace {

class WindowKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = makeWindowBackend();
    if (!backend_) GTEST_SKIP() << "no display to open a window on";
    backend_->attach(screen_);
    screen_.setMode(ScreenMode::Cga320x200);
    backend_->modeChanged();
    keyboard_ = std::make_unique<Keyboard>(*backend_);
  }
  void TearDown() override {
    keyboard_.reset();
    if (backend_) backend_->finish();
    backend_.reset();
  }

  static void press(SDL_Keycode sym, SDL_Scancode code, bool repeat, const char* text = nullptr,
                    Uint16 mod = KMOD_NONE) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.repeat = repeat ? 1 : 0;
    key.key.keysym.sym = sym;
    key.key.keysym.scancode = code;
    key.key.keysym.mod = mod;
    SDL_PushEvent(&key);
    if (text != nullptr) {
      SDL_Event typed{};
      typed.type = SDL_TEXTINPUT;
      std::strncpy(typed.text.text, text, sizeof typed.text.text - 1);
      SDL_PushEvent(&typed);
    }
  }
  static void pressA(bool repeat) { press(SDLK_a, SDL_SCANCODE_A, repeat, "a"); }
  static void pressEnter(bool repeat) { press(SDLK_RETURN, SDL_SCANCODE_RETURN, repeat); }

  // The program polling (as the strip does) or reading a line.
  void poll() {
    // Polls look at events only every few milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    backend_->pumpKeys(*keyboard_, Backend::Pump::Poll);
  }
  void read() { backend_->pumpKeys(*keyboard_, Backend::Pump::Read); }

  std::string taken() {
    std::string keys;
    while (auto key = keyboard_->poll()) keys += static_cast<char>(*key);
    return keys;
  }

  Screen screen_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Keyboard> keyboard_;
};

TEST_F(WindowKeys, RepeatsCountOnlyWhileReadingForAKeyPressedWhileReading) {
  // Held while reading a line: every repeat types, as Backspace should.
  read();
  pressA(false);
  pressA(true);
  pressA(true);
  read();
  EXPECT_EQ(taken(), "aaa");

  // Held to stop the strip: it stops it once, and the menu that follows
  // does not get its repeats.
  poll();
  pressEnter(false);
  pressEnter(true);
  poll();
  EXPECT_EQ(taken(), "\r");
  pressEnter(true);
  pressEnter(true);
  read();
  EXPECT_EQ(taken(), "");

  // Pressed while reading, but still held once the program drew: its
  // repeats stop for good, even when the next read begins.
  read();
  pressA(false);
  read();
  poll();
  pressA(true);
  poll();
  pressA(true);
  read();
  EXPECT_EQ(taken(), "a");

  // A new press counts again.
  pressA(false);
  read();
  EXPECT_EQ(taken(), "a");
}

TEST_F(WindowKeys, TheWindowsOwnKeysIgnoreRepeats) {
  const testing::TempFolder folder;
  for (bool reading : {false, true}) {
    press(SDLK_F12, SDL_SCANCODE_F12, false);
    press(SDLK_F12, SDL_SCANCODE_F12, true);
    press(SDLK_F12, SDL_SCANCODE_F12, true);
    if (reading) {
      read();
    } else {
      poll();
    }
  }
  EXPECT_TRUE(std::filesystem::exists("sphera-0001.png"));
  EXPECT_TRUE(std::filesystem::exists("sphera-0002.png")) << "each press saves one screenshot";
  EXPECT_FALSE(std::filesystem::exists("sphera-0003.png")) << "a held F12 saved more";

  // A held Alt+Enter flips to full screen once, and types nothing.
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, false, nullptr, KMOD_LALT);
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, true, nullptr, KMOD_LALT);
  press(SDLK_RETURN, SDL_SCANCODE_RETURN, true, nullptr, KMOD_LALT);
  read();
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN, 0U);
  EXPECT_EQ(taken(), "");
}

// Files a key script asks for are the session's outputs: one that cannot be
// written fails it, as headless; one that can leaves the status alone.
TEST(WindowScript, AFileTheScriptAskedForThatCannotBeWrittenFailsTheSession) {
  const testing::TempFolder folder;
  const struct {
    const char* script;
    int status;
  } cases[] = {
      {"{shot s.png}{record r.gif}{stop}", 0},
      {"{shot missing/s.png}", 1},
      {"{record missing/r.gif}{stop}", 1},
      {"{record missing/r.gif}", 1},  // finished as the session ends
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::unique_ptr<Backend> backend = makeWindowBackend(parseKeyScript(c.script));
    if (!backend) GTEST_SKIP() << "no display to open a window on";
    Screen screen;
    backend->attach(screen);
    screen.setMode(ScreenMode::Cga320x200);
    backend->modeChanged();
    {
      Keyboard keyboard(*backend);
      backend->pumpKeys(keyboard, Backend::Pump::Read);
    }
    backend->finish();
    EXPECT_EQ(backend->exitStatus(), c.status);
  }
  EXPECT_TRUE(std::filesystem::exists("s.png"));
  EXPECT_TRUE(std::filesystem::exists("r.gif"));
}

}  // namespace
}  // namespace sphera
#else
#include <gtest/gtest.h>

#include "built_features.h"

// Built without the window: its tests are listed, and skipped.
TEST(WindowKeys, RepeatsCountOnlyWhileReadingForAKeyPressedWhileReading) {
  GTEST_SKIP() << sphera::testing::kWithoutWindow;
}
TEST(WindowKeys, TheWindowsOwnKeysIgnoreRepeats) {
  GTEST_SKIP() << sphera::testing::kWithoutWindow;
}
TEST(WindowScript, AFileTheScriptAskedForThatCannotBeWrittenFailsTheSession) {
  GTEST_SKIP() << sphera::testing::kWithoutWindow;
}
#endif
