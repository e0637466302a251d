// Playing key scripts into the keyboard.
#include "platform/backends/key_script_player.h"

#include <utility>

#include "platform/keyboard.h"

namespace sphera {

KeyScriptPlayer::KeyScriptPlayer(std::vector<KeyScriptStep> steps, CommandTaker takeCommand)
    : steps_(std::move(steps)), takeCommand_(std::move(takeCommand)) {}

bool KeyScriptPlayer::play(Keyboard& keyboard, Backend::Pump pump) {
  while (next_ < steps_.size()) {
    const KeyScriptStep& step = steps_[next_];
    switch (step.kind) {
      case KeyScriptStep::Kind::Key:
        if (!keyboard.push(step.key)) return false;  // full: the rest waits for room
        ++next_;
        break;
      case KeyScriptStep::Kind::Shot:
      case KeyScriptStep::Kind::Record:
      case KeyScriptStep::Kind::Stop:
        if (!keyboard.empty()) return false;
        ++next_;
        if (takeCommand_) takeCommand_(step);
        break;
      case KeyScriptStep::Kind::Wait:
        // Polls only count once the keys before the wait are used up.
        if (!keyboard.empty()) return false;
        if (waitLeft_ < 0) waitLeft_ = step.polls;
        if (waitLeft_ > 0 && pump == Backend::Pump::Poll) {
          // This poll finds no key; the keys after the wait come at the
          // poll after the last counted one.
          if (--waitLeft_ == 0) {
            waitLeft_ = -1;
            ++next_;
          }
          return true;
        }
        waitLeft_ = -1;
        ++next_;
        break;
    }
  }
  return false;
}

}  // namespace sphera
