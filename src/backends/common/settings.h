// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The machine's settings that more than one backend reads from the
// environment.
#pragma once

#include <optional>

#include "capture/picture_aspect.h"

namespace sphera {

inline constexpr int kDefaultFramesPerSecond = 30;

// SPHERA_FPS: strip frames a second, 1 to 240. Unset gives the default; a
// bad value is reported on standard error and gives the default too, as a
// window would rather play at the usual pace than not open.
int framesPerSecondSetting();

// SPHERA_RECORD_ASPECT: "1:1" (or unset) or "4:3", for every PNG and GIF the
// backends write. Nullopt, with a message on standard error, for anything
// else: the pictures would not come out as asked.
std::optional<PictureAspect> pictureAspectSetting();

}  // namespace sphera
