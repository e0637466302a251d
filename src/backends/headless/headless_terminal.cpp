// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal headless backend: keys typed live at a terminal, read raw
// (no line editing, no echo, Ctrl-C as a key), the terminal put back at the
// end. The screen is not shown; printed text goes to standard output.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <deque>

#include "backends/headless/headless.h"
#include "backends/headless/headless_session.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

// A poll that finds no key rests this long, so a polling program does not
// keep a processor busy; a key arriving ends the rest at once.
constexpr int kIdlePollRest_ms = 5;

class TerminalBackend : public HeadlessSession {
 public:
  TerminalBackend(int fd, HeadlessOptions options) : HeadlessSession(std::move(options)), fd_(fd) {
    if (tcgetattr(fd_, &saved_) == 0) {
      termios raw = saved_;
      raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
      raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      rawMode_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    watchStopSignals(true);
  }
  ~TerminalBackend() override { restoreTerminal(); }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    flushText();
    if (stopRequested()) endSession();
    switch (pump) {
      case Pump::Read:
        readKeys(0);
        break;
      case Pump::Poll:
        readKeys(0);
        if (pending_.empty() && keyboard.empty() && !endOfInput_) readKeys(kIdlePollRest_ms);
        break;
      case Pump::Wait:
        if (pending_.empty()) readKeys(-1);
        break;
    }
    while (!pending_.empty() && keyboard.push(pending_.front())) pending_.pop_front();
    if (stopRequested()) endSession();
    if (pump != Pump::Read && endOfInput_ && pending_.empty() && keyboard.empty()) endSession();
  }

  void finish() override {
    restoreTerminal();
    HeadlessSession::finish();
  }

 private:
  void restoreTerminal() {
    if (rawMode_) tcsetattr(fd_, TCSANOW, &saved_);
    rawMode_ = false;
  }

  // Reads what the terminal has, waiting up to `timeout_ms` (-1: until a
  // key or a stop signal). Keys already read but not yet taken come first.
  void readKeys(int timeout_ms) {
    if (!pending_.empty() || endOfInput_) return;
    if (host::waitReadable(fd_, timeout_ms) != host::Wait::Ready) return;

    unsigned char bytes[256];
    const ssize_t count = read(fd_, bytes, sizeof bytes);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      endOfInput_ = true;
      return;
    }
    for (ssize_t i = 0; i < count; ++i) i = translate(bytes, count, i);
  }

  // Turns the byte at `i` into a key; returns the index of the last byte used.
  ssize_t translate(const unsigned char* bytes, ssize_t count, ssize_t i) {
    const unsigned char c = bytes[i];
    const bool afterCr = lastWasCr_;
    lastWasCr_ = c == '\r';
    if (c == '\n') {
      if (!afterCr) pending_.push_back(keys::kEnter);
      return i;
    }
    if (c == '\r') {
      pending_.push_back(keys::kEnter);
      return i;
    }
    if (c == 127) {
      pending_.push_back(keys::kBackspace);
      return i;
    }
    // Cursor and function keys arrive as escape sequences in one read; the
    // old keyboard had no such keys for this program, so they are dropped.
    if (c == 27 && i + 1 < count && (bytes[i + 1] == '[' || bytes[i + 1] == 'O')) {
      ssize_t j = i + 2;
      if (bytes[i + 1] == '[') {
        while (j < count && bytes[j] >= 0x20 && bytes[j] <= 0x3F) ++j;
      }
      return j < count ? j : count - 1;
    }
    if (c < 128) pending_.push_back(c);
    return i;
  }

  int fd_;
  termios saved_{};
  bool rawMode_ = false;
  bool endOfInput_ = false;
  bool lastWasCr_ = false;
  std::deque<std::uint8_t> pending_;
};

}  // namespace

std::unique_ptr<Backend> makeTerminalBackend(int fd, HeadlessOptions options) {
  return std::make_unique<TerminalBackend>(fd, std::move(options));
}

}  // namespace sphera
