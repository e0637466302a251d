// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Plays a key script into the keyboard, step by step, as the program
// reads and polls. Shared by the headless and the window backends.
//
// Keys go into the type-ahead buffer while it has room. A {wait N} holds the
// keys after it back until the program has polled N times and found no key;
// a program that blocks waiting for a key while a wait is pending ends the
// wait at once (nothing else could ever end it). A {shot FILE}, {record FILE}
// or {stop} is carried out once every key before it has been consumed.
//
// Steps are asked for only when there is room for them, so a script is
// never read further ahead than the keyboard can take.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/key_script.h"
#include "platform/backend.h"

namespace sphera {

class Keyboard;

class KeyScriptPlayer {
 public:
  // Carries out a Shot, Record or Stop step.
  using CommandTaker = std::function<void(const KeyScriptStep& step)>;
  // The next step, nullopt at the end; may throw KeyScriptError or
  // InputError. Empty for no script at all.
  using StepSource = std::function<std::optional<KeyScriptStep>()>;

  static StepSource stepsOf(std::vector<KeyScriptStep> steps);
  static StepSource stepsOf(std::shared_ptr<KeyScriptReader> reader);

  KeyScriptPlayer() = default;
  // `name` is the script as messages call it.
  KeyScriptPlayer(StepSource steps, std::string name, CommandTaker takeCommand);

  // Releases what the script allows at this pump. True when the pump was a
  // poll that a {wait} counted: it finds no key, even if the wait is over.
  // A script that turns out malformed or unreadable is reported on
  // standard error and plays no further (see `failed`).
  bool play(Keyboard& keyboard, Backend::Pump pump);

  // Every step has been played out (or the script failed).
  bool usedUp() const { return ended_ && !current_; }
  // The script could not be played to its end; the message has been printed.
  bool failed() const { return failed_; }

 private:
  // The step to play next, fetched when needed; false at the end.
  bool fetch();

  StepSource nextStep_;
  std::string name_;
  CommandTaker takeCommand_;
  std::optional<KeyScriptStep> current_;
  bool ended_ = true;
  bool failed_ = false;
  long waitLeft_ = -1;  // empty polls still to come for the current {wait}; -1: not started
};

}  // namespace sphera
