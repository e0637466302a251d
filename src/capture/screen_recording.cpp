// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Recording the screen for the backends.
#include "capture/screen_recording.h"

#include <cstdio>

#include "capture/png_screenshot.h"
#include "capture/png_writer.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace sphera {

// Records the screen through a GifRecorder and puts the finished GIF in its file only at the end.
// ScreenRecording takes its times from the caller, while LiveRecording wraps it with a steady
// clock and looks after a claimed file name. Both go through start, any number of frames, then
// stop. Whether a recording is running is asked of the recorder each time, so one that ends by
// itself during a frame is seen as inactive at once.
bool ScreenRecording::start(const Screen& screen, const std::string& path, PictureAspect aspect) {
  if (path == "-") {
    std::fprintf(stderr, "Cannot record -: standard output takes no picture; name a file\n");
    return false;
  }
  if (screen.mode() == ScreenMode::None) {
    std::fprintf(stderr, "Cannot record %s: the screen shows nothing yet\n",
                 shownInMessage(path).c_str());
    return false;
  }
  const std::optional<std::string> refused =
      recorder_.start(screen.width(), screen.height(), screenPalette(screen),
                      pictureSize(screen.width(), screen.height(), aspect));
  if (refused) {
    std::fprintf(stderr, "Cannot record %s: %s\n", shownInMessage(path).c_str(), refused->c_str());
    return false;
  }
  path_ = path;
  // Forced, because the change count kept from an earlier recording may equal the screen's count
  // now. It comes after path_ is set, as a failure message names that path.
  frame(screen, 0, true);
  return true;
}

bool ScreenRecording::frame(const Screen& screen, std::int64_t at_us, bool always) {
  if (!active() || (!always && screen.changes() == framedChanges_)) return false;
  framedChanges_ = screen.changes();
  recorder_.addFrame(screen.pixels(), at_us);
  // A failed frame shows only in the recorder having stopped, so this is asked after each one.
  if (!recorder_.recording()) {
    // The spool is full: the recording is over, and says so.
    std::fprintf(stderr, "Cannot record %s: %s\n", shownInMessage(path_).c_str(),
                 recorder_.failure().value_or("the recording stopped").c_str());
    return false;
  }
  return true;
}

// Failure can come from finishing the GIF or from writing the file, and each prints its own
// message. Without a running recording the result is false with no message.
bool ScreenRecording::stop(std::int64_t end_us) {
  if (!active()) return false;
  if (const std::optional<std::string> failed = recorder_.finish(end_us)) {
    std::fprintf(stderr, "Cannot write %s: %s\n", shownInMessage(path_).c_str(), failed->c_str());
    return false;
  }
  // The GIF is complete in the spool; copying it is the file's whole body.
  return writeFileReplacing(path_, [this](std::FILE* file) { return recorder_.writeTo(file); });
}

bool LiveRecording::start(const Screen& screen, const std::string& path, PictureAspect aspect) {
  return begin(screen, path, aspect, false);
}

bool LiveRecording::startNumbered(const Screen& screen, PictureAspect aspect,
                                  const std::string& folder) {
  // Tested before the claim, so a screen without a mode leaves no empty file in the folder.
  if (screen.mode() == ScreenMode::None) return false;
  const std::optional<std::string> path = claimNumberedName(folder, ".gif", "recording");
  return path && begin(screen, *path, aspect, true);
}

bool LiveRecording::begin(const Screen& screen, const std::string& path, PictureAspect aspect,
                          bool claimed) {
  // A recording still running is saved first, while claimed_, path() and start_ still describe it;
  // the new values are set further down for that reason.
  if (active()) stop();
  if (!recording_.start(screen, path, aspect)) {
    // The parameters are used here, since the members may still belong to the previous recording.
    if (claimed) std::remove(path.c_str());
    return false;
  }
  claimed_ = claimed;
  // The clock starts after the first frame, which has time 0.
  start_ = std::chrono::steady_clock::now();
  return true;
}

std::int64_t LiveRecording::elapsed_us() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start_)
      .count();
}

void LiveRecording::frame(const Screen& screen) {
  if (!active()) return;
  recording_.frame(screen, elapsed_us());
  // A recording that ended by itself leaves no claimed file behind.
  if (!active() && claimed_) std::remove(path().c_str());
}

bool LiveRecording::stop() {
  if (!active()) return false;
  const int frames = recording_.frames();
  if (recording_.stop(elapsed_us())) {
    std::fprintf(stderr, "Saved %s (%d frame%s)\n", shownInMessage(path()).c_str(), frames,
                 frames == 1 ? "" : "s");
    return true;
  }
  // Only a claimed name is removed. A path given by the caller may hold an older file, which a
  // failed recording must not delete.
  if (claimed_) std::remove(path().c_str());
  return false;
}

}  // namespace sphera
