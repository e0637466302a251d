// The parts of a headless session that do not depend on where keys come from.
#include "platform/backends/headless_session.h"

#include <cstdio>

#include "platform/backends/png_writer.h"
#include "platform/failure.h"
#include "platform/screen.h"

namespace sphera {

void HeadlessSession::textOut(std::string_view text) {
  if (options_.textOut != nullptr) std::fwrite(text.data(), 1, text.size(), options_.textOut);
}

void HeadlessSession::finish() {
  writeFinalShot();
  if (options_.textOut != nullptr) std::fflush(options_.textOut);
}

void HeadlessSession::takeShot(const std::string& file) const {
  if (screen_ == nullptr) return;
  // A snapshot that cannot be written is reported and the session goes on:
  // the program itself has not failed.
  if (writeScreenPng(*screen_, file)) writeScreenText(*screen_, file + ".txt");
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
