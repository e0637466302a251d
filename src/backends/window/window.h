// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend (SDL2): the screen in a real window, keys as typed.
#pragma once

#include <memory>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/common/key_script_player.h"
#include "capture/picture_aspect.h"
#include "platform/backend.h"

namespace sphera {

// Whether this build has the window backend at all (no_window.cpp stands
// in for it in one without SDL2).
bool windowBackendBuilt();

// Starts the display the window will be shown on, once: true when one can be
// reached (a real one, or the video driver SDL_VIDEODRIVER names).
bool openWindowDisplay();

// Null when no display can be reached. The script's keys, if any, are typed
// first; once it is used up the window carries on with the real keyboard.
// Screenshots and recordings are written at `aspect`. A snapshot or
// recording the script asked for that cannot be written is reported and the
// session goes on; its `exitStatus()` then says so. An empty `script` is no
// script at all.
std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource script,
                                           std::string scriptName,
                                           PictureAspect aspect = PictureAspect::Native);
std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script = {},
                                           PictureAspect aspect = PictureAspect::Native);

}  // namespace sphera
