// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/machine.h"

#include <cstdio>

#include "platform/backend.h"

namespace sphera {

Machine::Machine(Backend& backend)
    : backend_(backend), keyboard_(backend), console_(screen_, keyboard_, backend) {
  backend_.attach(screen_);
}

void Machine::setMode(ScreenMode mode) {
  if (mode == screen_.mode()) return;
  screen_.setMode(mode);
  backend_.modeChanged();
}

void Machine::showProgress() { backend_.showProgress(); }

bool Machine::textShownWithErrors() const { return backend_.textShownWithErrors(); }

void Machine::end() {
  file_.close();
  console_.endOutputLine();
  backend_.finish();
}

std::string failureLine(std::string_view message, std::string_view moduleName,
                        std::string_view address) {
  std::string name(moduleName);
  if (name.size() < 8) name.resize(8, ' ');
  std::string line(message);
  line += " in module ";
  line += name;
  line += " at address ";
  line += address;
  return line;
}

void reportFailure(Machine& machine, std::string_view moduleName, const std::string& message,
                   std::string_view address) {
  const std::string line = failureLine(message, moduleName, address);
  // Before a mode is set there is no screen to show the report on, and so
  // nothing to wait for: standard error has it.
  const bool onScreen = machine.screen().mode() != ScreenMode::None;
  if (!onScreen || !machine.textShownWithErrors()) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
  }
  try {
    if (!onScreen) return;
    Console& console = machine.console();
    if (console.column() != 1) console.newLine();
    console.printLine(line);
    console.newLine();
    console.print("Hit any key to return to system");
    machine.keyboard().wait();
  } catch (const ProgramEnd&) {
  } catch (const Failure&) {
    // A second failure while reporting the first adds nothing for the user.
  }
}

}  // namespace sphera
