// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend of a build without SDL2 (or the web edition's node
// programs): there is never a display to show a window on.
#include "backends/window/window.h"
#include "backends/window/window_loader.h"

namespace sphera {

bool windowBackendBuilt() { return false; }

bool openWindowDisplay() { return false; }

bool displayMayBeReachable() { return false; }

std::string windowModuleProblem() { return ""; }

std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource, std::string,
                                           PictureAspect) {
  return nullptr;
}

std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep>, PictureAspect) {
  return nullptr;
}

}  // namespace sphera
