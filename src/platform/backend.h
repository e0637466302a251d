// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What a backend does for the emulated machine: show the screen and deliver
// keys. The viewer never sees this interface; the machine calls it.
#pragma once

#include <string_view>

namespace sphera {

class Keyboard;
class Screen;

class Backend {
 public:
  enum class Pump {
    Poll,  // the program polls: return at once
    Read,  // the program is about to read a key: return at once
    Wait,  // the buffer is empty and the program waits: block until a key or an event
  };

  virtual ~Backend() = default;

  // The machine's screen, handed over once when the machine is built.
  virtual void attach(const Screen& screen) = 0;

  // The attached screen's mode changed (a window opens or resizes), or the
  // program is about to end with the mode found at start (the window closes).
  virtual void modeChanged() = 0;

  // Moves keys into the buffer. May present the screen. Throws `ProgramEnd`
  // when there will never be another key (a closed window, a used-up script).
  virtual void pumpKeys(Keyboard& keyboard, Pump pump) = 0;

  // Called now and then while the program draws without reading keys, so a
  // window can present progress and stay responsive. Must be cheap.
  virtual void showProgress() {}

  // Text the program printed, with '\n' for each new line.
  virtual void textOut(std::string_view text) = 0;

  // Whether the line being typed should reach `textOut` key by key, as the
  // screen shows it (a backspace as "\b \b"), rather than whole after Enter.
  // Someone watching the text live needs to see what they type.
  virtual bool echoesTyping() const { return false; }

  // Whether printed text is seen where standard error is (the same
  // terminal), so a message both show would be read twice.
  virtual bool textShownWithErrors() const { return false; }

  // The program ends (normally or after a failure report).
  virtual void finish() = 0;

  // What the host should hear about the session once it has finished: 0,
  // or a status from `ExitStatus` when the backend's own work failed (its
  // output could not be written, its key script could not be played).
  virtual int exitStatus() const { return 0; }
};

// The statuses a program ends with, beyond 0 (the session ran to its end,
// a failure report of the machine's included).
namespace exit_status {
// An output the host was to get could not be written (standard output, a
// snapshot, the converter's file) or an input could not be read.
constexpr int kOutputFailed = 1;
// The settings or the key script are unusable.
constexpr int kUnusableSettings = 2;
}  // namespace exit_status

}  // namespace sphera
