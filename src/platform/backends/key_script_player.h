// Plays a parsed key script into the keyboard, step by step, as the program
// reads and polls. Shared by the headless and the window backends.
//
// Keys go into the type-ahead buffer while it has room. A {wait N} holds the
// keys after it back until the program has polled N times and found no key;
// a program that blocks waiting for a key while a wait is pending ends the
// wait at once (nothing else could ever end it). A {shot FILE}, {record FILE}
// or {stop} is carried out once every key before it has been consumed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/key_script.h"

namespace sphera {

class Keyboard;

class KeyScriptPlayer {
 public:
  // Carries out a Shot, Record or Stop step.
  using CommandTaker = std::function<void(const KeyScriptStep& step)>;

  KeyScriptPlayer() = default;
  KeyScriptPlayer(std::vector<KeyScriptStep> steps, CommandTaker takeCommand);

  // Releases what the script allows at this pump. True when the pump was a
  // poll that a {wait} counted: it finds no key, even if the wait is over.
  bool play(Keyboard& keyboard, Backend::Pump pump);

  // Every step has been played out.
  bool usedUp() const { return next_ == steps_.size(); }

 private:
  std::vector<KeyScriptStep> steps_;
  CommandTaker takeCommand_;
  std::size_t next_ = 0;
  long waitLeft_ = -1;  // empty polls still to come for the current {wait}; -1: not started
};

}  // namespace sphera
