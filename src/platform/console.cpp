// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console.h"

#include <cstdio>

#include "platform/backend.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text_value.h"

namespace sphera {

Console::Console(Screen& screen, Keyboard& keyboard, Backend& backend)
    : screen_(screen), keyboard_(keyboard), backend_(backend) {}

void Console::clearScreen() {
  // As after a jump of the cursor, the plain-text copy goes on on a line of
  // its own.
  if (!outputAtLineStart_) {
    backend_.textOut("\n");
    outputAtLineStart_ = true;
  }
  screen_.clear();
  row_ = 1;
  column_ = 1;
}

void Console::moveCursor(int row, int column) {
  const int lastRow = keyLineHidden_ ? kRows : kScrollRows;
  if (row < 1 || row > lastRow || column < 1 || column > screen_.geometry().textColumns) {
    fail(Fault::IllegalFunctionCall, Site::MoveCursor);
  }
  // Plain-text copies of the screen read best with each jump on its own line.
  if (!outputAtLineStart_) {
    backend_.textOut("\n");
    outputAtLineStart_ = true;
  }
  row_ = row;
  column_ = column;
}

void Console::print(std::string_view text) {
  const int columnsLeft = screen_.geometry().textColumns - column_ + 1;
  if (column_ != 1 && static_cast<int>(text.size()) > columnsLeft) newLine();
  for (char c : text) putChar(c);
  if (!text.empty()) {
    backend_.textOut(text);
    outputAtLineStart_ = false;
  }
}

void Console::endOutputLine() {
  if (outputAtLineStart_) return;
  backend_.textOut("\n");
  outputAtLineStart_ = true;
}

void Console::printLine(std::string_view text) {
  print(text);
  newLine();
}

void Console::newLine() {
  backend_.textOut("\n");
  outputAtLineStart_ = true;
  lineFeed();
}

void Console::printWhole(long value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  print(text);
}

void Console::printTwoColumns(Real value) {
  const Whole whole = roundWhole(value);
  char text[16];
  std::snprintf(text, sizeof text, "%2d", static_cast<int>(whole));
  std::string item = text;
  // A number too wide for its field is printed whole, flagged with "%".
  if (item.size() > 2) item = "%" + item;
  print(item);
}

namespace {

// The cursor is shown only while a line is being typed, however the typing
// ends (Enter, Ctrl-C, the end of the session).
class CursorShown {
 public:
  explicit CursorShown(Screen& screen) : screen_(screen) {}
  ~CursorShown() { screen_.hideCursor(); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  Screen& screen_;
};

}  // namespace

std::string Console::readLine() {
  const bool live = backend_.echoesTyping();
  const CursorShown shown(screen_);
  std::string line;
  for (;;) {
    showCursorAtNextCell();
    const std::uint8_t key = keyboard_.wait();
    if (key == keys::kEnter) break;
    if (key == keys::kCtrlC) fail(Fault::Break, Site::LineInput);
    if (key == keys::kBackspace || key == keys::kEscape) {
      // Esc takes back the whole line, Backspace one character.
      const std::size_t erase = key == keys::kEscape ? line.size() : (line.empty() ? 0 : 1);
      for (std::size_t i = 0; i < erase; ++i) {
        line.pop_back();
        stepBack();
        screen_.putChar(row_, column_, ' ');
        if (live) backend_.textOut("\b \b");
      }
      continue;
    }
    if (key < 32 || key > 126 || line.size() >= kLongestInput) continue;
    line += static_cast<char>(key);
    putChar(static_cast<char>(key));
    if (live) backend_.textOut(line.substr(line.size() - 1));
  }
  backend_.textOut(live ? "\n" : line + "\n");
  outputAtLineStart_ = true;
  lineFeed();
  return line;
}

float Console::askNumber(std::string_view prompt) {
  for (;;) {
    print(prompt);
    print("? ");
    const std::string line = readLine();
    NumberScanner scanner;
    std::size_t used = 0;
    while (used < line.size() && scanner.feed(line[used])) ++used;
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    if (blank) return 0.0F;
    if (used == line.size() && scanner.sawDigits()) return scanner.value();
    newLine();
    printLine("Redo from start");
  }
}

void Console::showCursorAtNextCell() {
  // Past the last column the next character goes to the start of the next
  // line (scrolled into view, at the bottom).
  if (column_ > screen_.geometry().textColumns) {
    screen_.showCursor(row_ < kScrollRows ? row_ + 1 : row_, 1);
  } else {
    screen_.showCursor(row_, column_);
  }
}

void Console::putChar(char c) {
  if (column_ > screen_.geometry().textColumns) lineFeed();
  screen_.putChar(row_, column_, c);
  ++column_;
}

void Console::stepBack() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = screen_.geometry().textColumns;
  }
}

void Console::lineFeed() {
  column_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
  } else {
    screen_.scrollRows(1, kScrollRows);
    row_ = kScrollRows;
  }
}

}  // namespace sphera
