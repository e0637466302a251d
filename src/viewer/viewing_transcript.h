// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the screen shows, read back from the plain-text copy of what the
// viewer prints: the menu's molecules when it asks for one, and the
// molecule and the tilt answer of the viewing under way. A page shares the
// view it shows with this, and chooses a molecule it was given by name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sphera {

struct ViewingAnswers {
  std::string fileName;  // as the menu's entry makes it, e.g. "CAFFEINE.DAT"
  std::string tilt;      // the answer typed at the angle's prompt, as typed
};

class ViewingTranscript {
 public:
  enum class News {
    MenuAsked,     // the menu waits for an answer: see menu()
    ViewingBegun,  // an angle was answered for a chosen molecule: see viewing()
    ViewingEnded,  // the answer was refused, or the menu is back
  };
  using Listener = std::function<void(News, const ViewingTranscript&)>;

  explicit ViewingTranscript(Listener listener) : listener_(std::move(listener)) {}

  // Text as the backend gets it ('\n' ends a line; a typed line comes whole
  // or key by key with "\b \b" for a correction).
  void feed(std::string_view text);

  // The menu's molecules in its order (entry 1 first).
  const std::vector<std::string>& menu() const { return menu_; }
  const std::optional<ViewingAnswers>& viewing() const { return viewing_; }

 private:
  void lineEnded();
  bool menuEntry(const std::string& line);
  std::string menuPrompt() const;
  void endViewing();

  Listener listener_;
  std::string line_;
  std::vector<std::string> menu_;
  bool menuAsked_ = false;
  std::optional<std::string> chosen_;
  std::optional<ViewingAnswers> viewing_;
};

}  // namespace sphera
