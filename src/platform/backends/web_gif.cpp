// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings in the WebAssembly builds, which have no giflib: a recording
// cannot start, and says so, as a recording into a folder that cannot take
// it does. The page saves pictures instead.
#include "platform/backends/gif_recorder.h"

namespace sphera {

GifRecorder::~GifRecorder() = default;

std::optional<std::string> GifRecorder::start(int, int, std::span<const std::uint32_t>,
                                              PictureSize) {
  return "GIF recording is not part of the web edition";
}

void GifRecorder::addFrame(std::span<const std::uint8_t>, std::int64_t) {}

std::optional<std::string> GifRecorder::finish(std::int64_t) {
  return "GIF recording is not part of the web edition";
}

bool GifRecorder::writeTo(std::FILE*) const { return false; }

}  // namespace sphera
