// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Scaling the screen to the monitor's shape.
#include "capture/picture_aspect.h"

#include <algorithm>
#include <cstring>

namespace sphera {

// Turns an aspect setting into an output size and resamples indexed pictures to that size. The
// parsed aspect and the screen's size go through pictureSize, and the result is the target that
// scalePictureInto fills by nearest pixel. scalePicture allocates the buffer and leaves the work
// to scalePictureInto; no state is kept between calls.
std::optional<PictureAspect> parsePictureAspect(std::string_view setting) {
  if (setting.empty() || setting == "1:1" || setting == "native") return PictureAspect::Native;
  if (setting == "4:3") return PictureAspect::Monitor;
  return std::nullopt;
}

PictureSize pictureSize(int width, int height, PictureAspect aspect) {
  if (aspect == PictureAspect::Native || width <= 0 || height <= 0) return {width, height};
  constexpr int kMonitorWidth = 640;
  // Rounds up: 320 gives 959 / 320 = 2, 640 gives 1279 / 640 = 1, and a wider screen keeps its own
  // width.
  const int multiple = std::max(1, (kMonitorWidth + width - 1) / width);
  const int outWidth = width * multiple;
  return {outWidth, outWidth * 3 / 4};
}

void scalePictureInto(std::span<const std::uint8_t> pixels, int width, int height, PictureSize to,
                      std::span<std::uint8_t> out) {
  if (width <= 0 || height <= 0 || to.width <= 0 || to.height <= 0) return;
  // Which source column each output column shows; the rows go the same way.
  std::vector<int> columns(static_cast<std::size_t>(to.width));
  for (int x = 0; x < to.width; ++x) {
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<long long>(x) * width / to.width);
  }
  int previousRow = -1;
  for (int y = 0; y < to.height; ++y) {
    const int row = static_cast<int>(static_cast<long long>(y) * height / to.height);
    std::uint8_t* line = out.data() + static_cast<std::size_t>(y) * to.width;
    if (row == previousRow) {
      std::memcpy(line, line - to.width, static_cast<std::size_t>(to.width));
      continue;
    }
    const std::uint8_t* source = pixels.data() + static_cast<std::size_t>(row) * width;
    for (int x = 0; x < to.width; ++x) line[x] = source[columns[static_cast<std::size_t>(x)]];
    previousRow = row;
  }
}

std::vector<std::uint8_t> scalePicture(std::span<const std::uint8_t> pixels, int width, int height,
                                       PictureSize to) {
  // A negative side counts as 0, so the buffer is empty and scalePictureInto returns at once.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(to.width, 0)) *
                                static_cast<std::size_t>(std::max(to.height, 0)));
  scalePictureInto(pixels, width, height, to, out);
  return out;
}

}  // namespace sphera
