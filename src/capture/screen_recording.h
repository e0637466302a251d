// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A recording of the screen into one GIF file, for the backends: frames
// are taken when the screen has changed, timed by the caller's clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "capture/gif_recorder.h"
#include "capture/picture_aspect.h"

namespace sphera {

class Screen;

class ScreenRecording {
 public:
  // Starts recording into `path` (written by `stop`), the screen as it
  // stands being the first frame, shown from time 0. False, with a message
  // on standard error, when the screen shows nothing or recording cannot
  // start.
  bool start(const Screen& screen, const std::string& path, PictureAspect aspect);
  bool active() const { return recorder_.recording(); }
  const std::string& path() const { return path_; }
  int frames() const { return recorder_.frames(); }

  // A frame shown from `at_us`, when the screen has changed since the last
  // one; with `always`, even when it has not. True when a frame was taken.
  // A frame that cannot be spooled ends the recording, with a message on
  // standard error; it is then no longer active.
  bool frame(const Screen& screen, std::int64_t at_us, bool always = false);

  // The last frame lasts until `end_us`; the GIF is then written to its
  // file. False, with a message on standard error, when it cannot be.
  bool stop(std::int64_t end_us);

 private:
  GifRecorder recorder_;
  std::string path_;
  std::uint64_t framedChanges_ = 0;
};

// A recording timed by the real clock, each frame lasting as long as it was
// really shown: the window's and the page's. Its file is given, or is the
// next free sphera-NNNN.gif in `folder`, claimed at the start so that it
// can be named at once and a folder that cannot take it is known before
// the recording rather than after (the claim is removed if it fails).
class LiveRecording {
 public:
  bool active() const { return recording_.active(); }
  const std::string& path() const { return recording_.path(); }

  bool start(const Screen& screen, const std::string& path, PictureAspect aspect);
  bool startNumbered(const Screen& screen, PictureAspect aspect, const std::string& folder = ".");
  // The screen as it is shown now, if it changed.
  void frame(const Screen& screen);
  // Writes the file and says so on standard error; false, with a message,
  // when it cannot.
  bool stop();

 private:
  bool begin(const Screen& screen, const std::string& path, PictureAspect aspect, bool claimed);
  std::int64_t elapsed_us() const;

  ScreenRecording recording_;
  bool claimed_ = false;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace sphera
