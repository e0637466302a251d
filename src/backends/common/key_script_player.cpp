// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Playing key scripts into the keyboard.
#include "backends/common/key_script_player.h"

#include <cstdio>
#include <utility>

#include "platform/host_input.h"
#include "platform/keyboard.h"

namespace sphera {

KeyScriptPlayer::StepSource KeyScriptPlayer::stepsOf(std::vector<KeyScriptStep> steps) {
  return
      [steps = std::move(steps), next = std::size_t{0}]() mutable -> std::optional<KeyScriptStep> {
        if (next == steps.size()) return std::nullopt;
        return std::move(steps[next++]);
      };
}

KeyScriptPlayer::StepSource KeyScriptPlayer::stepsOf(std::shared_ptr<KeyScriptReader> reader) {
  return [reader = std::move(reader)] { return reader->next(); };
}

KeyScriptPlayer::KeyScriptPlayer(StepSource steps, std::string name, CommandTaker takeCommand)
    : nextStep_(std::move(steps)),
      name_(std::move(name)),
      takeCommand_(std::move(takeCommand)),
      ended_(!nextStep_) {}

bool KeyScriptPlayer::fetch() {
  if (current_) return true;
  if (ended_) return false;
  try {
    current_ = nextStep_();
  } catch (const KeyScriptError& error) {
    std::fprintf(stderr, "Key script %s: %s\n", name_.c_str(), error.what());
    failed_ = true;
  } catch (const InputError& error) {
    std::fprintf(stderr, "Cannot read the key script %s: %s\n", name_.c_str(),
                 error.reason().c_str());
    failed_ = true;
  }
  if (!current_) ended_ = true;
  return current_.has_value();
}

bool KeyScriptPlayer::play(Keyboard& keyboard, Backend::Pump pump) {
  while (fetch()) {
    const KeyScriptStep& step = *current_;
    switch (step.kind) {
      case KeyScriptStep::Kind::Key:
        if (!keyboard.push(step.key)) return false;  // full: the rest waits for room
        current_.reset();
        break;
      case KeyScriptStep::Kind::Shot:
      case KeyScriptStep::Kind::Record:
      case KeyScriptStep::Kind::Stop: {
        if (!keyboard.empty()) return false;
        const KeyScriptStep command = std::move(*current_);
        current_.reset();
        if (takeCommand_) takeCommand_(command);
        break;
      }
      case KeyScriptStep::Kind::Wait:
        // Polls only count once the keys before the wait are used up.
        if (!keyboard.empty()) return false;
        if (waitLeft_ < 0) waitLeft_ = step.polls;
        if (waitLeft_ > 0 && pump == Backend::Pump::Poll) {
          // This poll finds no key; the keys after the wait come at the
          // poll after the last counted one.
          if (--waitLeft_ == 0) {
            waitLeft_ = -1;
            current_.reset();
          }
          return true;
        }
        waitLeft_ = -1;
        current_.reset();
        break;
    }
  }
  return false;
}

}  // namespace sphera
