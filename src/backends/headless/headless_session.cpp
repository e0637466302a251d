// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The parts of a headless session that do not depend on where keys come from.
#include "backends/headless/headless_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "capture/png_writer.h"
#include "platform/failure.h"
#include "platform/screen.h"

namespace sphera {

namespace {

// Two descriptors on one terminal: the shell's usual set-up, where standard
// output and standard error appear in the same place.
bool sameTerminal(int a, int b) {
  struct stat first {};
  struct stat second {};
  return isatty(a) == 1 && isatty(b) == 1 && fstat(a, &first) == 0 && fstat(b, &second) == 0 &&
         first.st_rdev == second.st_rdev;
}

}  // namespace

HeadlessSession::HeadlessSession(HeadlessOptions options) : options_(std::move(options)) {
  if (options_.textOut != nullptr) {
    const int fd = fileno(options_.textOut);
    textOnTerminal_ = fd >= 0 && isatty(fd) == 1;
    textWithErrors_ = fd >= 0 && sameTerminal(fd, STDERR_FILENO);
  }
}

void HeadlessSession::textOut(std::string_view text) {
  if (options_.textOut == nullptr || text.empty() || textOutError_ != 0) return;
  if (std::fwrite(text.data(), 1, text.size(), options_.textOut) != text.size()) {
    noteTextError();
    return;
  }
  textUnflushed_ = true;
}

void HeadlessSession::noteTextError() {
  if (textOutError_ == 0) textOutError_ = errno != 0 ? errno : EIO;
}

void HeadlessSession::flushText() {
  if (!textUnflushed_) return;
  textUnflushed_ = false;
  if (std::fflush(options_.textOut) != 0 || std::ferror(options_.textOut) != 0) noteTextError();
}

void HeadlessSession::finish() {
  writeFinalShot();
  stopRecording();
  if (options_.textOut == nullptr) return;
  // A full disk or a closed pipe may only show when the last text is flushed.
  textUnflushed_ = false;
  if (std::fflush(options_.textOut) != 0 || std::ferror(options_.textOut) != 0) noteTextError();
  if (textOutError_ != 0 && !textOutReported_) {
    textOutReported_ = true;
    std::fprintf(stderr, "Cannot write the printed text to standard output: %s\n",
                 std::strerror(textOutError_));
    setStatus(exit_status::kOutputFailed);
  }
}

void HeadlessSession::takeShot(const std::string& file) {
  if (screen_ == nullptr) return;
  // The program itself has not failed, so the session goes on; the status
  // tells whoever ran it that a picture they asked for is missing.
  if (!writeScreenPng(*screen_, file, options_.aspect) ||
      !writeScreenText(*screen_, file + ".txt")) {
    setStatus(exit_status::kOutputFailed);
  }
}

void HeadlessSession::carryOut(const KeyScriptStep& step) {
  switch (step.kind) {
    case KeyScriptStep::Kind::Shot:
      takeShot(step.file);
      break;
    case KeyScriptStep::Kind::Record:
      // A new recording ends the one before it, which is written as {stop}
      // would have written it.
      stopRecording();
      if (screen_ == nullptr || !recording_.start(*screen_, step.file, options_.aspect)) {
        setStatus(exit_status::kOutputFailed);
      }
      recordedFrames_ = 0;
      break;
    case KeyScriptStep::Kind::Stop:
      if (!recording_.active()) {
        std::fprintf(stderr, "Key script: {stop} with no recording running\n");
      }
      stopRecording();
      break;
    case KeyScriptStep::Kind::Key:
    case KeyScriptStep::Kind::Wait:
      break;
  }
}

std::int64_t HeadlessSession::frameTime_us(std::int64_t frame) const {
  return frame * 1'000'000 / options_.framesPerSecond;
}

void HeadlessSession::recordFrame() {
  if (!recording_.active() || screen_ == nullptr) return;
  if (recording_.frame(*screen_, frameTime_us(recordedFrames_ + 1))) ++recordedFrames_;
  // Still active unless the frame could not be spooled, which was said.
  if (!recording_.active()) setStatus(exit_status::kOutputFailed);
}

void HeadlessSession::stopRecording() {
  if (!recording_.active()) return;
  if (!recording_.stop(frameTime_us(recordedFrames_ + 1))) setStatus(exit_status::kOutputFailed);
}

void HeadlessSession::endSession() {
  writeFinalShot();
  stopRecording();
  throw ProgramEnd{};
}

void HeadlessSession::writeFinalShot() {
  if (finalShotWritten_) return;
  finalShotWritten_ = true;
  if (options_.shotPath) takeShot(*options_.shotPath);
}

}  // namespace sphera
