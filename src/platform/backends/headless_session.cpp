// The parts of a headless session that do not depend on where keys come from.
#include "platform/backends/headless_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/backends/png_writer.h"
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
  if (options_.textOut == nullptr || text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), options_.textOut);
  textUnflushed_ = true;
}

void HeadlessSession::flushText() {
  if (!textUnflushed_) return;
  textUnflushed_ = false;
  std::fflush(options_.textOut);
}

void HeadlessSession::finish() {
  writeFinalShot();
  stopRecording();
  flushText();
}

void HeadlessSession::failedWrite() {
  if (options_.failedWrites != nullptr) ++*options_.failedWrites;
}

void HeadlessSession::takeShot(const std::string& file) {
  if (screen_ == nullptr) return;
  // A snapshot that cannot be written is reported and the session goes on
  // (the program itself has not failed), but the session's status says so.
  if (!writeScreenPng(*screen_, file, options_.aspect) ||
      !writeScreenText(*screen_, file + ".txt")) {
    failedWrite();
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
        failedWrite();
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
}

void HeadlessSession::stopRecording() {
  if (!recording_.active()) return;
  if (!recording_.stop(frameTime_us(recordedFrames_ + 1))) failedWrite();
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
