// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The shape pictures leave the program in: one file pixel per screen pixel,
// or the screen as the monitors of the time showed it, stretched to 4:3.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sphera {

enum class PictureAspect {
  Native,   // one file pixel per screen pixel
  Monitor,  // 4:3, each screen pixel a whole block of file pixels
};

// "1:1" or "native", "4:3"; an empty setting is Native. Nullopt otherwise.
std::optional<PictureAspect> parsePictureAspect(std::string_view setting);

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The file's size for a screen of `width` x `height`. At 4:3 the width is
// the smallest whole multiple of the screen's that reaches 640 (320 doubles,
// 640 stays) and the height three quarters of it, so both screens of the
// time become 640x480.
PictureSize pictureSize(int width, int height, PictureAspect aspect);

// Nearest-pixel scaling of indexed pixels: every output pixel is one source
// pixel, and the repeats of a row or column differ by at most one, spread
// evenly (200 rows to 480 repeat each row 2 or 3 times).
std::vector<std::uint8_t> scalePicture(std::span<const std::uint8_t> pixels, int width, int height,
                                       PictureSize to);
// The same into `out`, which must hold to.width * to.height pixels.
void scalePictureInto(std::span<const std::uint8_t> pixels, int width, int height, PictureSize to,
                      std::span<std::uint8_t> out);

}  // namespace sphera
