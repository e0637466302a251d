// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// How the programs reach their window: window.h's calls are answered by the
// window module (window_module.h), opened the first time a display is
// looked for, so that a headless run never loads SDL.
#pragma once

#include <string>

namespace sphera {

// Whether the environment leaves any display a window could be shown on:
// a driver named, an X server, a Wayland compositor's socket, or a console
// with a graphics card. Decided without loading the module; where this says
// no, the module would find nothing either.
bool displayMayBeReachable();

// Why no window can be opened although there may be a display: the module
// could not be loaded (its path and the reason). Empty when it was loaded,
// or never needed.
std::string windowModuleProblem();

}  // namespace sphera
