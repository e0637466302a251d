// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the window and the page do alike with the screen: the picture they
// show (sharply scaled, only the part that changed since the last present
// drawn again, the blinking cursor over it), the pace of strip frames, and
// the captures asked for (a shot, a recording started and stopped, a
// numbered one from the keyboard). Each keeps only what is its own behind
// PresenterHost: the window its SDL surface and events, the page its canvas
// and timers.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/presenter/blinking_cursor.h"
#include "backends/presenter/frame_pacer.h"
#include "capture/picture_aspect.h"
#include "capture/scaler.h"
#include "capture/screen_recording.h"
#include "platform/screen.h"

namespace sphera {

class Keyboard;

// Where the picture is drawn for one present: `origin` is its top left
// pixel, rows are `pitch` pixels apart.
struct PictureTarget {
  std::uint32_t* origin = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  bool renewed = false;  // a new buffer: all of it must be drawn
};

class PresenterHost {
 public:
  using Clock = std::chrono::steady_clock;
  enum class RecordingEvent { Started, NotStarted, Written, NotWritten };

  virtual ~PresenterHost() = default;

  // The picture.
  // Whether there is anywhere to show the screen now.
  virtual bool showing() const = 0;
  // The pixel that shows colour `rgb` (0xRRGGBB) in the host's buffer.
  virtual std::uint32_t pixelOf(std::uint32_t rgb) const { return rgb; }
  // Nullopt when the picture cannot be drawn this time.
  virtual std::optional<PictureTarget> target() = 0;
  // Whether the picture is to be drawn at another size than `width` by
  // `height`, although the screen has not changed.
  virtual bool resized(int /*width*/, int /*height*/) const { return false; }
  // `area` of the picture (all of what is shown with `whole`) was drawn.
  virtual void send(const PixelRect& area, bool whole) = 0;
  // The cursor is to be shown over `area` of the picture in `rgb`, or not
  // at all.
  virtual void showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb) = 0;
  // Whether the cursor is drawn into the picture, so that what is sent may
  // cover it, rather than over it.
  virtual bool cursorInPicture() const { return false; }

  // Time.
  virtual Clock::time_point now() const { return Clock::now(); }
  virtual int framesPerSecond() = 0;
  // A poll of the program: `stripFrame` when a strip frame was just pasted.
  virtual void polled(bool /*stripFrame*/, Clock::time_point /*now*/) {}
  // Sleeps for at most `left`, taking what is typed meanwhile.
  virtual void sleepFor(Clock::duration left, Keyboard& keyboard) = 0;
  // A key or a stop that ends a strip frame's time early.
  virtual bool interrupted(const Keyboard& keyboard) const = 0;

  // Captures.
  // The shot a script asked for; false when it could not be saved.
  virtual bool saveShot(const Screen& screen, const std::string& file) = 0;
  virtual PictureAspect recordingAspect() = 0;
  // Where numbered recordings go, and where the one named `file` does.
  virtual std::string recordingFolder() = 0;
  virtual std::string recordingPath(const std::string& file) = 0;
  // Whether the recording named `file` (empty: numbered) may start; the
  // host says why not itself.
  virtual bool mayRecord(const Screen& /*screen*/, const std::string& /*file*/) { return true; }
  virtual void recordingChanged(RecordingEvent /*event*/, const std::string& /*path*/) {}
};

class Presenter {
 public:
  using Clock = PresenterHost::Clock;
  // Progress, and a screen changed by anything but the strip, are shown at
  // most this often.
  static constexpr auto kPresentInterval = std::chrono::milliseconds(16);

  explicit Presenter(PresenterHost& host) : host_(host) {}
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  void attach(const Screen& screen) { screen_ = &screen; }
  const Screen* screen() const { return screen_; }
  // The screen has another mode (and palette): all of it is drawn again.
  void modeChanged();
  // The host's picture lost what it showed: all of it is drawn again.
  void redrawAll() { fullRedraw_ = true; }

  // A poll: the first after a strip paste shows the frame and sleeps out its
  // time; the others show a changed screen at most every kPresentInterval.
  void poll(Keyboard& keyboard);
  // A read: any playback is over, so the next starts a schedule of its own.
  void read();
  // Pastes made so far are no strip frame to pace.
  void forgetPastes();
  // Whether progress is due to be shown (and, if so, counts it as shown).
  bool progressDue();

  void presentIfChanged();
  void present();
  // Milliseconds until the cursor's next blink, or -1 without a cursor.
  int msUntilBlink() const { return cursor_.msUntilBlink(host_.now()); }

  // A script's shot, recording or stop.
  void carryOut(const KeyScriptStep& step);
  // Starts a numbered recording, or stops the one running.
  void toggleRecording();
  void stopRecording();
  bool recording() const { return recording_.active(); }
  const std::string& recordingPath() const { return recording_.path(); }
  // The first status beyond 0 the session came to (a capture the script
  // asked for that failed gives one).
  int status() const { return status_; }
  // The session ends with at least this status.
  void setStatus(int status);

 private:
  void showCursor(bool redrawn);
  void startRecording(const std::string& file, bool byScript);

  PresenterHost& host_;
  const Screen* screen_ = nullptr;
  SharpScaler scaler_;
  BlinkingCursor cursor_;
  FramePacer pacer_;
  LiveRecording recording_;
  std::vector<std::uint8_t> shown_;           // the screen as last presented
  std::array<std::uint32_t, 256> colours_{};  // the palette in the host's pixels
  std::array<std::uint32_t, 256> rgb_{};      // and as 0xRRGGBB
  ScreenMode configuredFor_ = ScreenMode::None;
  std::uint64_t presentedChanges_ = 0;
  std::uint64_t pacedPastes_ = 0;
  bool fullRedraw_ = true;
  bool scriptRecording_ = false;  // the recording running was started by the script
  int status_ = 0;
  Clock::time_point lastPresent_{};
};

}  // namespace sphera
