// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The console: text printed on the graphics screen's text grid, and lines
// and numbers read from the keyboard with echo.
//
// Rows 1 to 24 scroll; row 25 lies outside the scrolling area and can be
// written once the key line is hidden.
#pragma once

#include <string>
#include <string_view>

#include "platform/numbers.h"

namespace sphera {

class Backend;
class Keyboard;
class Screen;

class Console {
 public:
  static constexpr int kRows = 25;
  static constexpr int kScrollRows = 24;
  static constexpr std::size_t kLongestInput = 255;

  Console(Screen& screen, Keyboard& keyboard, Backend& backend);

  // Frees row 25 for the program.
  void hideKeyLine() { keyLineHidden_ = true; }
  // Clears the screen and puts the cursor at row 1, column 1.
  void clearScreen();
  // "Illegal function call" outside the grid (row 25 while the key line shows).
  void moveCursor(int row, int column);
  int row() const { return row_; }
  int column() const { return column_; }

  // One printed item, staying on the line. An item longer than the columns
  // left starts a new line unless the cursor is in column 1; text wraps.
  void print(std::string_view text);
  void printLine(std::string_view text = {});
  void newLine();
  // Ends the plain-text copy's last line, if it is open, leaving the screen
  // alone: whatever reads the copy next (a shell prompt) starts on a line of
  // its own.
  void endOutputLine();
  // Sign position (blank or "-"), digits, one blank.
  void printWhole(long value);
  // The "##" format: rounded, right-aligned in two columns.
  void printTwoColumns(Real value);

  // A line typed with echo and Backspace editing, at most 255 characters;
  // after Enter the cursor is on a new line. Ctrl-C is the "*Break*" failure.
  std::string readLine();
  // Prints the prompt and "? " and reads one number, asking again after
  // "Redo from start" until the line holds one number only (empty gives 0).
  float askNumber(std::string_view prompt);

 private:
  void putChar(char c);
  void showCursorAtNextCell();
  void stepBack();
  void lineFeed();

  Screen& screen_;
  Keyboard& keyboard_;
  Backend& backend_;
  int row_ = 1;
  int column_ = 1;
  bool keyLineHidden_ = false;
  bool outputAtLineStart_ = true;  // of the plain-text copy the backend gets
};

}  // namespace sphera
