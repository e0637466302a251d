// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window module's entry point: the window backend's calls, handed to the
// program that opened the module.
#include "backends/window/window_module.h"

#include <cstring>
#include <utility>

#include "backends/window/window.h"

namespace sphera {
namespace {

Backend* makeBackend(KeyScriptPlayer::StepSource script, std::string scriptName,
                     PictureAspect aspect) {
  return makeWindowBackend(std::move(script), std::move(scriptName), aspect).release();
}

constexpr WindowModule kCalls = {openWindowDisplay, makeBackend};

}  // namespace
}  // namespace sphera

const sphera::WindowModule* spheraWindowModule(int interfaceVersion, const char* version) {
  if (interfaceVersion != sphera::kWindowModuleInterface || version == nullptr ||
      std::strcmp(version, SPHERA_VERSION) != 0) {
    return nullptr;
  }
  return &sphera::kCalls;
}
