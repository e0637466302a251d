// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers shared by the tests.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/failure.h"
#include "platform/keyboard.h"

namespace sphera::testing {

// A whole file's bytes; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

// A fresh folder that becomes the current folder for the test's lifetime and
// is removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file in the folder, bytes exactly as given.
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The message of the failure `action` raises, or "no failure".
inline std::string failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.what();
  }
  return "no failure";
}

// A backend for unit tests: types the given keys (one byte each, '\n' is
// Enter), records printed text, and ends the program when it waits
// for a key that will never come.
class TestBackend : public Backend {
 public:
  explicit TestBackend(std::string_view keys = {}) { type(keys); }

  void type(std::string_view keys) {
    for (char c : keys) keys_.push_back(c == '\n' ? keys::kEnter : static_cast<std::uint8_t>(c));
  }
  const std::string& printed() const { return printed_; }
  int polls() const { return polls_; }

  void attach(const Screen&) override {}
  void modeChanged() override {}
  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    if (pump == Pump::Poll) ++polls_;
    while (!keys_.empty() && !keyboard.full()) {
      keyboard.push(keys_.front());
      keys_.pop_front();
    }
    // A poll without keys returns, as on the real machine, until a test has
    // polled for far longer than any playback check needs.
    if (pump == Pump::Wait || polls_ > kPollLimit) throw ProgramEnd{};
  }
  void textOut(std::string_view text) override { printed_ += text; }
  void finish() override {}

 private:
  static constexpr int kPollLimit = 1'000'000;
  std::deque<std::uint8_t> keys_;
  std::string printed_;
  int polls_ = 0;
};

}  // namespace sphera::testing
