// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Animated GIFs of indexed pictures, encoded with giflib as the frames come.
//
// The palette is the picture's own (4 or 16 colours), so every frame is
// exact. Each frame after the first stores only the rectangle that changed
// and leaves the rest of the previous frame in place. Delays are whole
// hundredths of a second counted from the recording's start, so rounding
// never builds up: frames at 30 a second get 3, 3, 4, 3, 3, 4, ...
//
// The encoded bytes go to an unnamed spool file in TMPDIR while recording (memory
// stays one or two pictures, however long it runs, and a killed program
// leaves nothing behind); `writeTo` copies the finished GIF to its file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/picture_aspect.h"

struct GifFileType;

namespace sphera {

class GifRecorder {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder();

  // Starts an empty recording of `width` x `height` pictures in `palette`'s
  // colours (0xRRGGBB, 1 to 256 of them), stored at `size` (nearest-pixel
  // scaled when it differs). Nullopt when started, else the reason.
  std::optional<std::string> start(int width, int height, std::span<const std::uint32_t> palette,
                                   PictureSize size);
  bool recording() const { return gif_ != nullptr; }

  // The picture shown from `at_us` (microseconds since the start, never
  // less than the previous frame's) until the next frame. A picture of
  // another size is ignored.
  void addFrame(std::span<const std::uint8_t> pixels, std::int64_t at_us);

  // The last frame lasts until `end_us`. Nullopt when the GIF is complete,
  // else the reason; either way the recording is no longer running.
  std::optional<std::string> finish(std::int64_t end_us);

  // After a successful `finish`: copies the GIF into `out`.
  bool writeTo(std::FILE* out) const;

  // Why the recording stopped by itself (a frame that could not be
  // spooled), if it did.
  const std::optional<std::string>& failure() const { return error_; }

  // Frames stored (or waiting for their delay) so far.
  int frames() const { return frames_; }
  PictureSize size() const { return size_; }

 private:
  void writePendingFor(std::int64_t delay_cs);
  void writePending(int delay_cs);
  void failWith(int giflibError);
  void close();

  GifFileType* gif_ = nullptr;
  std::FILE* spool_ = nullptr;
  std::optional<std::string> error_;
  int width_ = 0;
  int height_ = 0;
  PictureSize size_;
  std::vector<std::uint8_t> written_;  // the picture as the GIF shows it so far
  std::vector<std::uint8_t> pending_;  // the next frame, waiting to learn how long it lasts
  bool hasPending_ = false;
  std::int64_t pendingStart_cs_ = 0;
  int frames_ = 0;
  int stored_ = 0;
};

}  // namespace sphera
