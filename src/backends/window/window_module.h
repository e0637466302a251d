// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend as a module of its own (sphera-window.so, linking
// SDL2), which the programs open only when a window is wanted: SDL and the
// sound, display and input libraries it brings would otherwise be loaded
// and started by every headless run too.
//
// The module is one C-linkage entry point, looked up by name. What it hands
// back is window.h's two calls. The module keeps everything of its own
// hidden and takes the rest (the screen, the keyboard, the stop signals,
// the pictures it writes) from the program that opened it, so there is one
// of each and the stop flag a signal sets is the one the program reads.
#pragma once

#include <string>

#include "backends/common/key_script_player.h"
#include "capture/picture_aspect.h"
#include "platform/backend.h"

namespace sphera {

// Raised whenever a type the module and the programs pass each other
// changes; a module from another build is refused rather than trusted.
inline constexpr int kWindowModuleInterface = 1;

struct WindowModule {
  bool (*openDisplay)();
  // Null when no display can be reached; the caller owns the backend.
  Backend* (*makeBackend)(KeyScriptPlayer::StepSource script, std::string scriptName,
                          PictureAspect aspect);
};

// The module's file name, and its entry point's.
inline constexpr char kWindowModuleFile[] = "sphera-window.so";
inline constexpr char kWindowModuleEntry[] = "spheraWindowModule";

}  // namespace sphera

extern "C" {
// The calls, when the module was built for `interfaceVersion` and the program's
// `version`; null otherwise.
__attribute__((visibility("default"))) const sphera::WindowModule* spheraWindowModule(
    int interfaceVersion, const char* version);
}
