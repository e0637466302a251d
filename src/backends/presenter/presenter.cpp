// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/presenter/presenter.h"

#include <algorithm>
#include <span>

#include "platform/backend.h"
#include "platform/keyboard.h"

namespace sphera {

// Decides when the screen's pixels go to the host, and which of them. Polls and reads lead to
// present(), which compares the screen with shown_, the copy of what was last sent, scales the
// changed area into the host's target and then brings the cursor up to date. fullRedraw_ overrides
// that comparison and must be set whenever the copy no longer matches the host's picture. A mode
// switch has to come through modeChanged(), which sizes the copy and loads the colours. Recordings
// take their frames from present() as well.
void Presenter::modeChanged() {
  if (screen_ == nullptr || screen_->mode() == ScreenMode::None) return;
  const std::span<const std::uint32_t> palette = paletteOf(screen_->mode());
  colours_.fill(0);
  rgb_.fill(0);
  for (std::size_t i = 0; i < palette.size() && i < colours_.size(); ++i) {
    rgb_[i] = palette[i];
    colours_[i] = host_.pixelOf(palette[i]);
  }
  shown_.assign(screen_->pixels().size(), 0);
  fullRedraw_ = true;
}

void Presenter::poll(Keyboard& keyboard) {
  // Only a difference in the count matters, so several pastes between two polls are shown and
  // paced as one frame.
  const bool stripFrame = screen_ != nullptr && screen_->pastes() != pacedPastes_;
  // Read before presenting, so the drawing time counts towards the frame's own: at 30 frames a
  // second, a first frame that takes 10 ms to draw sleeps about 23 ms more.
  const Clock::time_point now = host_.now();
  host_.polled(stripFrame, now);
  if (stripFrame) {
    pacedPastes_ = screen_->pastes();
    present();
    pacer_.pace(
        now, FramePacer::frameInterval(host_.framesPerSecond()), [this] { return host_.now(); },
        [&](Clock::duration left) { host_.sleepFor(left, keyboard); },
        [&] { return host_.interrupted(keyboard); });
    // The picture may have lost what it showed meanwhile.
    if (fullRedraw_) presentIfChanged();
  } else if (now - lastPresent_ >= kPresentInterval) {
    presentIfChanged();
  }
}

void Presenter::read() {
  pacer_.restart();
  presentIfChanged();
}

// Counts the pastes made so far as already paced, so the next poll does not take them for a strip
// frame and sleep.
void Presenter::forgetPastes() { pacedPastes_ = screen_ != nullptr ? screen_->pastes() : 0; }

bool Presenter::progressDue() {
  const Clock::time_point now = host_.now();
  if (now - lastPresent_ < kPresentInterval) return false;
  // Shares its time stamp with present(), so a true answer also puts off the next ordinary redraw
  // from poll() by a full interval.
  lastPresent_ = now;
  return true;
}

void Presenter::presentIfChanged() {
  if (screen_ == nullptr) return;
  if (fullRedraw_ || screen_->changes() != presentedChanges_ ||
      host_.resized(scaler_.pictureWidth(), scaler_.pictureHeight())) {
    present();
  } else {
    showCursor(false);
  }
}

void Presenter::present() {
  if (screen_ == nullptr || screen_->mode() == ScreenMode::None || !host_.showing()) return;
  lastPresent_ = host_.now();
  // Comes before the target is asked for, so a recording gets its frame even when the host has
  // nowhere to draw.
  recording_.frame(*screen_);
  presentedChanges_ = screen_->changes();
  const std::optional<PictureTarget> target = host_.target();
  if (!target) return;
  const int width = std::max(target->width, 1);
  const int height = std::max(target->height, 1);
  if (target->renewed || width != scaler_.pictureWidth() || height != scaler_.pictureHeight() ||
      configuredFor_ != screen_->mode()) {
    scaler_.configure(screen_->width(), screen_->height(), width, height);
    configuredFor_ = screen_->mode();
    fullRedraw_ = true;
  }
  const std::span<const std::uint8_t> pixels = screen_->pixels();
  const PixelRect changed = fullRedraw_ ? PixelRect{0, 0, screen_->width(), screen_->height()}
                                        : changedArea(shown_, pixels, screen_->width());
  const bool redrawn = fullRedraw_;
  fullRedraw_ = false;
  if (changed.empty()) {
    showCursor(redrawn);
    return;
  }
  const PixelRect area = scaler_.pictureArea(changed);
  scaler_.render(pixels, colours_, area, target->origin, target->pitch);
  // Only the changed rectangle can differ from the copy, so only that is brought up to date. In a
  // screen 320 wide, a change at x = 8, y = 2 starts copying at index 648.
  for (int y = changed.y; y < changed.y + changed.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * screen_->width();
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row + changed.x), changed.width,
                shown_.begin() + static_cast<std::ptrdiff_t>(row + changed.x));
  }
  host_.send(area, redrawn);
  // What was just sent may have covered the cursor, or the cursor may have
  // gone with the typing.
  showCursor(redrawn || host_.cursorInPicture());
}

// Shows the cursor where it is now, when that changed (or the picture under
// it was just drawn again: `redrawn`).
void Presenter::showCursor(bool redrawn) {
  // Until present() has configured the scaler for a new mode, it would still place the cursor by
  // the old mode's measures.
  if (screen_ == nullptr || configuredFor_ != screen_->mode() || !host_.showing()) return;
  // follow() has to stay on the left: behind a true `redrawn` it would be skipped, and the cursor
  // drawn at its old place or phase.
  if (!cursor_.follow(screen_->cursor(), host_.now()) && !redrawn) return;
  if (!cursor_.lit()) {
    host_.showCursor(std::nullopt, 0);
    return;
  }
  const PixelRect area = scaler_.pictureArea(cursor_.area(screen_->geometry()));
  host_.showCursor(area, rgb_[static_cast<std::size_t>(screen_->highestColour())]);
}

void Presenter::carryOut(const KeyScriptStep& step) {
  switch (step.kind) {
    case KeyScriptStep::Kind::Shot:
      if (screen_ != nullptr && !host_.saveShot(*screen_, step.file)) {
        setStatus(exit_status::kOutputFailed);
      }
      break;
    case KeyScriptStep::Kind::Record:
      startRecording(step.file, true);
      break;
    case KeyScriptStep::Kind::Stop:
      stopRecording();
      break;
    case KeyScriptStep::Kind::Key:
    case KeyScriptStep::Kind::Wait:
      break;
  }
}

void Presenter::toggleRecording() {
  if (recording_.active()) {
    stopRecording();
  } else {
    startRecording("", false);
  }
}

// `file`, or the next free numbered name with an empty one.
void Presenter::startRecording(const std::string& file, bool byScript) {
  stopRecording();
  bool started = false;
  if (screen_ != nullptr && host_.mayRecord(*screen_, file)) {
    const PictureAspect aspect = host_.recordingAspect();
    started = file.empty() ? recording_.startNumbered(*screen_, aspect, host_.recordingFolder())
                           : recording_.start(*screen_, host_.recordingPath(file), aspect);
    host_.recordingChanged(started ? PresenterHost::RecordingEvent::Started
                                   : PresenterHost::RecordingEvent::NotStarted,
                           started ? recording_.path() : file);
  }
  if (!byScript) return;
  if (started) {
    scriptRecording_ = true;
  } else {
    setStatus(exit_status::kOutputFailed);
  }
}

void Presenter::stopRecording() {
  if (!recording_.active()) return;
  // Fetched before stop(), so that the notice below does not depend on what the recording keeps
  // afterwards.
  const std::string path = recording_.path();
  const bool written = recording_.stop();
  // A file the script asked for fails the session when it cannot be
  // written; one started at the keyboard was the user's to watch for.
  if (!written && scriptRecording_) setStatus(exit_status::kOutputFailed);
  scriptRecording_ = false;
  host_.recordingChanged(
      written ? PresenterHost::RecordingEvent::Written : PresenterHost::RecordingEvent::NotWritten,
      path);
}

void Presenter::setStatus(int status) {
  // The first failure wins; a later one does not replace its code.
  if (status_ == 0) status_ = status;
}

}  // namespace sphera
