// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// When no display can be reached SDL settles on its offscreen driver, and
// that start succeeds: a window there would wait invisibly for keys. So,
// unless the user chose a driver, the drivers are tried one by one and only
// those that show a picture to someone count.
#include "backends/window/window_display.h"

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/text.h"

namespace sphera {
namespace {

// The dummy driver, also under the name it has with keyboard input from
// evdev, and the offscreen one.
constexpr std::array<std::string_view, 3> kDriversThatShowNothing = {"offscreen", "dummy", "evdev"};

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool worthTrying(std::string_view driver, const DisplaySettings& settings) {
  for (const std::string_view standIn : kDriversThatShowNothing) {
    if (equalsIgnoringCase(driver, standIn)) return false;
  }
  if (equalsIgnoringCase(driver, "wayland")) {
    // The socket is WAYLAND_DISPLAY itself when it is a path, else a name
    // (wayland-0 by default) in the runtime folder.
    return settings.waylandDisplay.starts_with('/') || !settings.runtimeDir.empty();
  }
  return true;
}

bool startDisplayVideo() {
  const DisplaySettings settings{environment("SDL_VIDEODRIVER"), environment("WAYLAND_DISPLAY"),
                                 environment("XDG_RUNTIME_DIR")};
  if (!settings.requestedDriver.empty()) return SDL_Init(SDL_INIT_VIDEO) == 0;
  const int drivers = SDL_GetNumVideoDrivers();
  for (int i = 0; i < drivers; ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (!worthTrying(driver, settings)) continue;
    // Above the environment's own setting, which, set but empty, would let
    // SDL fall back to drawing off screen; and the driver that started is
    // checked, not assumed.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
      const char* started = SDL_GetCurrentVideoDriver();
      if (started != nullptr && driver == started) return true;
    }
    SDL_Quit();
  }
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, nullptr, SDL_HINT_OVERRIDE);
  return false;
}

}  // namespace sphera
