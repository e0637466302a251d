// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The console's line editor and number prompt fed arbitrary keys.
//
// The first byte sets the screen mode, whether row 25 is free and where the
// cursor starts, and which reads are asked for in turn; the rest are the keys
// typed. Lines hold only printable characters, at most 255 of them; the
// cursor never leaves the text grid; the only failures are "*Break*" and,
// for a number, "Overflow".
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/machine.h"
#include "test_support.h"

namespace sphera::fuzzing {
namespace {

void checkCursor(Console& console, const Screen& screen) {
  check(console.row() >= 1 && console.row() <= Console::kRows, "the cursor stays on a text row");
  check(console.column() >= 1 && console.column() <= screen.geometry().textColumns + 1,
        "the cursor stays in the text columns");
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  if (size == 0) return 0;
  const std::uint8_t setup = data[0];
  // '\n' would be typed as Enter; every other byte is typed as it is.
  testing::TestBackend backend(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  Machine machine(backend);
  machine.setMode((setup & 1) ? ScreenMode::Ega640x350 : ScreenMode::Cga320x200);
  Console& console = machine.console();
  if (setup & 2) {
    console.hideKeyLine();
    console.moveCursor(Console::kRows, 1 + (setup >> 4) % machine.screen().geometry().textColumns);
    console.print("AB.DAT");
  }
  const std::uint8_t reads = setup >> 2;
  try {
    for (unsigned turn = 0;; ++turn) {
      checkCursor(console, machine.screen());
      if ((reads >> (turn % 6)) & 1) {
        const float value = console.askNumber("View angle (Theta)");
        check(std::isfinite(value), "a number asked for is finite");
      } else {
        const std::size_t printedBefore = backend.printed().size();
        const std::string line = console.readLine();
        check(line.size() <= Console::kLongestInput, "a line is at most 255 characters");
        for (char c : line) check(c >= 32 && c <= 126, "a line holds only printable characters");
        check(backend.printed().substr(printedBefore) == line + "\n",
              "the finished line is echoed as typed");
        check(console.column() == 1, "after Enter the cursor starts a new line");
      }
    }
  } catch (const ProgramEnd&) {
  } catch (const Failure& failure) {
    check(isMessage(failure, Fault::Break) || isMessage(failure, Fault::Overflow),
          "typing fails only with *Break* or Overflow");
  }
  checkCursor(console, machine.screen());
  machine.end();
  return 0;
}
