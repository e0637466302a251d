// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Whether the window backend has a display to show its window on.
#pragma once

#include <string_view>

namespace sphera {

// What the environment says about the displays a program could reach.
struct DisplaySettings {
  std::string_view requestedDriver;  // SDL_VIDEODRIVER, empty when unset
  std::string_view waylandDisplay;   // WAYLAND_DISPLAY
  std::string_view runtimeDir;       // XDG_RUNTIME_DIR
};

// Whether SDL's video driver `driver` is worth starting when the user named
// none: not one that draws nowhere, and not Wayland where no compositor's
// socket could be found (its library would only print an error).
bool worthTrying(std::string_view driver, const DisplaySettings& settings);

// Starts SDL's video on a driver that reaches a display, or the one the user
// named; false, with SDL shut down again, when there is none.
bool startDisplayVideo();

}  // namespace sphera
