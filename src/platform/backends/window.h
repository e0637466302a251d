// The window backend (SDL2): the screen in a real window, keys as typed.
#pragma once

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/key_script.h"
#include "platform/backends/key_script_player.h"

namespace sphera {

// Null when no display can be reached. The script's keys, if any, are typed
// first; once it is used up the window carries on with the real keyboard.
std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource script,
                                           std::string scriptName);
std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script = {});

}  // namespace sphera
