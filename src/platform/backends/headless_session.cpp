// The parts of a headless session that do not depend on where keys come from.
#include "platform/backends/headless_session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backends/png_writer.h"
#include "platform/failure.h"
#include "platform/screen.h"

namespace sphera {

void HeadlessSession::textOut(std::string_view text) {
  if (options_.textOut == nullptr || textOutError_ != 0) return;
  if (std::fwrite(text.data(), 1, text.size(), options_.textOut) != text.size()) {
    textOutError_ = errno != 0 ? errno : EIO;
  }
}

void HeadlessSession::finish() {
  writeFinalShot();
  if (options_.textOut == nullptr) return;
  // A full disk or a closed pipe may only show when the last text is flushed.
  if (textOutError_ == 0 && (std::fflush(options_.textOut) != 0 || std::ferror(options_.textOut))) {
    textOutError_ = errno != 0 ? errno : EIO;
  }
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
  if (!writeScreenPng(*screen_, file) || !writeScreenText(*screen_, file + ".txt")) {
    setStatus(exit_status::kOutputFailed);
  }
}

void HeadlessSession::endSession() {
  writeFinalShot();
  throw ProgramEnd{};
}

void HeadlessSession::writeFinalShot() {
  if (finalShotWritten_) return;
  finalShotWritten_ = true;
  if (options_.shotPath) takeShot(*options_.shotPath);
}

}  // namespace sphera
