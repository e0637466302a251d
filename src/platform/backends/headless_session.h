// What every headless backend shares: printed text to a stream, snapshots
// on request, and the end-of-session snapshot written exactly once.
#pragma once

#include <string>

#include "platform/backend.h"
#include "platform/backends/headless.h"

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

 protected:
  // Sends on what has been printed. Called before every wait for a key, so
  // a prompt is seen before the program waits for its answer.
  void flushText();

  // The screen as PNG at `file` and its text rows at `file` + ".txt".
  void takeShot(const std::string& file) const;
  // Writes the end-of-session snapshot, if one was asked for, and throws
  // `ProgramEnd`. Later pumps end again without writing.
  [[noreturn]] void endSession();

 private:
  void writeFinalShot();

  HeadlessOptions options_;
  const Screen* screen_ = nullptr;
  bool finalShotWritten_ = false;
  bool textOnTerminal_ = false;
  bool textWithErrors_ = false;
  bool textUnflushed_ = false;
};

}  // namespace sphera
