// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What every headless session shares: printed text to a stream, snapshots
// and recordings on request, and the end-of-session snapshot written
// exactly once.
#pragma once

#include <cstdint>
#include <string>

#include "backends/headless/headless.h"
#include "capture/screen_recording.h"
#include "platform/backend.h"

namespace sphera {

class HeadlessSession : public Backend {
 public:
  explicit HeadlessSession(HeadlessOptions options);

  void attach(const Screen& screen) override { screen_ = &screen; }
  void modeChanged() override {}
  void textOut(std::string_view text) override;
  bool echoesTyping() const override { return textOnTerminal_; }
  bool textShownWithErrors() const override { return textWithErrors_; }
  void finish() override;
  int exitStatus() const override { return status_; }

 protected:
  // Sends on what has been printed. Called before every wait for a key, so
  // a prompt is seen before the program waits for its answer.
  void flushText();

  // The screen as PNG at `file` and its text rows at `file` + ".txt". One
  // that cannot be written is reported and the session goes on, but it
  // ends with a failure status.
  void takeShot(const std::string& file);
  // A Shot, Record or Stop step of a key script.
  void carryOut(const KeyScriptStep& step);
  // Called at every pump: a recording takes the screen as a frame when it
  // has changed since its last one. Unpaced, frames are timed as a window
  // would show them: one frame interval each.
  void recordFrame();
  // The session ends with at least this status.
  void setStatus(int status) {
    if (status_ == 0) status_ = status;
  }
  // Writes the end-of-session snapshot, if one was asked for, finishes an
  // open recording, and throws `ProgramEnd`. Later pumps end again without
  // writing.
  [[noreturn]] void endSession();

 private:
  void writeFinalShot();
  void stopRecording();
  std::int64_t frameTime_us(std::int64_t frame) const;
  // Notes the first failed write of printed text (a full disk, a closed
  // pipe); it is reported once, when the session finishes.
  void noteTextError();

  HeadlessOptions options_;
  const Screen* screen_ = nullptr;
  bool finalShotWritten_ = false;
  ScreenRecording recording_;
  std::int64_t recordedFrames_ = 0;  // frames taken since the recording started
  bool textOnTerminal_ = false;
  bool textWithErrors_ = false;
  bool textUnflushed_ = false;
  int textOutError_ = 0;  // errno of the first failed write of printed text
  bool textOutReported_ = false;
  int status_ = 0;
};

}  // namespace sphera
