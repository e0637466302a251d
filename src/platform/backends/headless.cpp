// The scripted headless backend: keys from a key script, no pacing at all,
// so a run is the same every time.
#include "platform/backends/headless.h"

#include <utility>

#include "platform/backends/headless_session.h"
#include "platform/backends/key_script_player.h"
#include "platform/keyboard.h"

namespace sphera {
namespace {

class ScriptedBackend : public HeadlessSession {
 public:
  ScriptedBackend(std::vector<KeyScriptStep> script, HeadlessOptions options)
      : HeadlessSession(std::move(options)),
        player_(std::move(script), [this](const KeyScriptStep& step) { carryOut(step); }) {}

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    // The frame comes first, so that a {stop} played at this pump ends the
    // recording with the screen as the program left it.
    recordFrame();
    flushText();
    const bool countedByWait = player_.play(keyboard, pump);
    // "About to read" is not the end: the read itself comes back as a wait
    // if the buffer is empty. A poll a wait counted returns empty-handed.
    if (pump != Pump::Read && !countedByWait && player_.usedUp() && keyboard.empty()) endSession();
  }

 private:
  KeyScriptPlayer player_;
};

}  // namespace

std::unique_ptr<Backend> makeScriptedBackend(std::vector<KeyScriptStep> script,
                                             HeadlessOptions options) {
  return std::make_unique<ScriptedBackend>(std::move(script), std::move(options));
}

}  // namespace sphera
