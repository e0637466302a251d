// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The scripted headless backend: keys from a key script, no pacing at all,
// so a run is the same every time.
#include "backends/headless/headless.h"

#include <utility>

#include "backends/common/key_script_player.h"
#include "backends/headless/headless_session.h"
#include "platform/keyboard.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

class ScriptedBackend : public HeadlessSession {
 public:
  ScriptedBackend(KeyScriptPlayer::StepSource script, std::string name, HeadlessOptions options)
      : HeadlessSession(std::move(options)),
        player_(std::move(script), std::move(name),
                [this](const KeyScriptStep& step) { carryOut(step); }) {}

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    // The frame comes first, so that a {stop} played at this pump ends the
    // recording with the screen as the program left it.
    recordFrame();
    flushText();
    if (stopRequested()) endSession();
    const bool countedByWait = player_.play(keyboard, pump);
    // A script that failed part way is used up there: the keys before the
    // fault are still typed, then the session ends as at the script's end.
    if (player_.failed()) setStatus(exit_status::kUnusableSettings);
    // "About to read" is not the end: the read itself comes back as a wait
    // if the buffer is empty. A poll a wait counted returns empty-handed.
    if (pump != Pump::Read && !countedByWait && player_.usedUp() && keyboard.empty()) endSession();
  }

 private:
  KeyScriptPlayer player_;
};

}  // namespace

std::unique_ptr<Backend> makeScriptedBackend(KeyScriptPlayer::StepSource script,
                                             std::string scriptName, HeadlessOptions options) {
  watchStopSignals(true);
  return std::make_unique<ScriptedBackend>(std::move(script), std::move(scriptName),
                                           std::move(options));
}

std::unique_ptr<Backend> makeScriptedBackend(std::vector<KeyScriptStep> script,
                                             HeadlessOptions options) {
  return makeScriptedBackend(KeyScriptPlayer::stepsOf(std::move(script)), "(script)",
                             std::move(options));
}

}  // namespace sphera
