// What every headless backend shares: printed text to a stream, snapshots
// on request, and the end-of-session snapshot written exactly once.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/backends/headless.h"

namespace sphera {

class HeadlessSession : public Backend {
 public:
  explicit HeadlessSession(HeadlessOptions options) : options_(std::move(options)) {}

  void attach(const Screen& screen) override { screen_ = &screen; }
  void modeChanged() override {}
  void textOut(std::string_view text) override;
  void finish() override;
  int exitStatus() const override { return status_; }

 protected:
  // The screen as PNG at `file` and its text rows at `file` + ".txt". One
  // that cannot be written is reported and the session goes on, but it
  // ends with a failure status.
  void takeShot(const std::string& file);
  // The session ends with at least this status.
  void setStatus(int status) {
    if (status_ == 0) status_ = status;
  }
  // Writes the end-of-session snapshot, if one was asked for, and throws
  // `ProgramEnd`. Later pumps end again without writing.
  [[noreturn]] void endSession();

 private:
  void writeFinalShot();

  HeadlessOptions options_;
  const Screen* screen_ = nullptr;
  bool finalShotWritten_ = false;
  int textOutError_ = 0;  // errno of the first failed write of printed text
  bool textOutReported_ = false;
  int status_ = 0;
};

}  // namespace sphera
