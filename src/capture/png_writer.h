// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Snapshots of the screen: a PNG at the screen's own resolution, one file
// pixel per screen pixel, in the palette's colours, and its text rows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "capture/picture_aspect.h"

namespace sphera {

class Screen;

// Written to a temporary name and renamed into place. Returns false, with a
// message on standard error, when the file cannot be written or the screen
// shows no mode yet. At `PictureAspect::Monitor` the picture is scaled to 4:3.
bool writeScreenPng(const Screen& screen, const std::string& path,
                    PictureAspect aspect = PictureAspect::Native);
// The 25 text rows, trailing blanks dropped, LF line ends.
bool writeScreenText(const Screen& screen, const std::string& path);

// An 8-bit palette PNG of `width` x `height` indices, row by row; `palette`
// holds 0xRRGGBB per index (at most 256). Same writing rules as above.
bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette);

// The screen's palette: one colour per colour number of its mode.
std::vector<std::uint32_t> screenPalette(const Screen& screen);

// Writes `path` through `writeBody` into a temporary file beside it, renamed
// into place once the body and the close succeeded; otherwise the temporary
// is removed. False, with a message on standard error, on failure.
bool writeFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& writeBody);

}  // namespace sphera
