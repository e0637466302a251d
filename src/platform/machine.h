// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC as the viewer sees it: one screen, one keyboard, the
// console on them, and file number 1. The backend behind it is chosen by the
// program's `main` and stays out of sight.
#pragma once

#include <new>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text_file.h"

namespace sphera {

class Backend;

class Machine {
 public:
  explicit Machine(Backend& backend);

  Screen& screen() { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Console& console() { return console_; }
  TextFile& file() { return file_; }

  // Switches the screen mode and tells the backend.
  void setMode(ScreenMode mode);

  // Lets a window present what has been drawn; cheap enough to call per
  // drawing operation.
  void showProgress();

  // Whether what the console prints is seen on standard error's terminal.
  bool textShownWithErrors() const;

  // Closes files and restores the mode found at start.
  void end();

 private:
  Backend& backend_;
  Screen screen_;
  Keyboard keyboard_;
  Console console_;
  TextFile file_;
};

// Runs `program` on the machine and ends it the one way the machine ends
// programs: a failure is reported on the screen and on standard error, a
// key is awaited, then files are closed and the start-up mode is restored.
// (Standard error is left out when the screen's text is seen on the same
// terminal: the report is read once.)
// Returns the exit status, 0 in every case.
template <typename Program>
int runOnMachine(std::string_view moduleName, Machine& machine, Program&& program);

// The failure report's first line: message, module name and address.
std::string failureLine(std::string_view message, std::string_view moduleName,
                        std::string_view address);

// Shows the report for a failure and waits for a key. A headless script that
// runs out during the wait ends the wait too.
void reportFailure(Machine& machine, std::string_view moduleName, const std::string& message,
                   std::string_view address);

template <typename Program>
int runOnMachine(std::string_view moduleName, Machine& machine, Program&& program) {
  try {
    program(machine);
  } catch (const ProgramEnd&) {
  } catch (const Failure& failure) {
    reportFailure(machine, moduleName, failure.what(), siteAddress(failure.site()));
  } catch (const std::bad_alloc&) {
    reportFailure(machine, moduleName, std::string(faultMessage(Fault::OutOfMemory)),
                  siteAddress(Site::Program));
  }
  machine.end();
  return 0;
}

}  // namespace sphera
