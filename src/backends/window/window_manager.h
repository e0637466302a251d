// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the window manager says about the window, where SDL runs on X11 and
// the window manager speaks the freedesktop hints: the frame it puts around
// the window, and whether it holds it in full screen or maximised. SDL
// itself learns the frame only once the window is shown, and does not hear
// of a full screen the window manager entered.
#pragma once

#include <SDL.h>

#include <optional>

#include "backends/window/sizing.h"

namespace sphera {

struct ManagedState {
  bool fullScreen = false;
  bool maximised = false;
};

// The frame the window manager will put around `window`, asked for before
// it is shown (_NET_REQUEST_FRAME_EXTENTS) and waited for briefly; nullopt
// where no window manager answers.
std::optional<FrameExtents> frameBeforeShowing(SDL_Window* window);

// The state the window manager has `window` in (_NET_WM_STATE); nullopt
// where it cannot be asked.
std::optional<ManagedState> managedState(SDL_Window* window);

}  // namespace sphera
