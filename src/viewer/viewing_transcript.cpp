// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The menu lists " 1)CAFFEINE DAT" and so on, then asks "CHOOSE A MOLECULE
// ( 1 - 13 ) :"; the angle's prompt is "View angle (Theta)? ", and a
// refused angle is followed by "Redo from start". The answers are read by
// the viewer's own rules, so the molecule named is the one it opens.
#include "viewer/viewing_transcript.h"

#include "platform/failure.h"
#include "platform/numbers.h"
#include "platform/text_value.h"
#include "viewer/catalogue.h"

namespace sphera {
namespace {

constexpr std::string_view kMenuPromptStart = "CHOOSE A MOLECULE ( 1 -";
constexpr std::string_view kAnglePrompt = "View angle (Theta)? ";
constexpr std::string_view kRedo = "Redo from start";

}  // namespace

void ViewingTranscript::feed(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      lineEnded();
    } else if (c == '\b') {
      // "\b \b" takes back one character.
      if (!line_.empty()) line_.pop_back();
    } else {
      line_ += c;
      // The prompt ends in a colon: the menu now waits for its answer.
      if (c == ':' && !menuAsked_ && !menu_.empty() && line_ == menuPrompt()) {
        menuAsked_ = true;
        listener_(News::MenuAsked, *this);
      }
    }
  }
}

std::string ViewingTranscript::menuPrompt() const {
  return std::string(kMenuPromptStart) + " " + std::to_string(menu_.size()) + " ) :";
}

void ViewingTranscript::lineEnded() {
  std::string line;
  line.swap(line_);
  if (menuAsked_ && line.starts_with(menuPrompt())) {
    menuAsked_ = false;
    chosen_.reset();
    try {
      const float choice = textValue(std::string_view(line).substr(menuPrompt().size()));
      if (choice >= 1.0F && choice <= static_cast<float>(menu_.size())) {
        chosen_ = menu_[static_cast<std::size_t>(roundWhole(choice)) - 1];
      }
    } catch (const Failure&) {
      // The viewer fails on this answer too: no viewing follows.
    }
    menu_.clear();
    return;
  }
  if (menuEntry(line)) return;
  if (line.starts_with(kAnglePrompt) && chosen_) {
    viewing_ = ViewingAnswers{*chosen_, line.substr(kAnglePrompt.size())};
    listener_(News::ViewingBegun, *this);
    return;
  }
  if (line == kRedo) endViewing();
}

// " 1)", "12)": the entry's number in two columns, then the listing's
// first twelve columns. The first entry starts a new menu.
bool ViewingTranscript::menuEntry(const std::string& line) {
  if (line.size() < 3 || line[2] != ')') return false;
  const char tens = line[0];
  const char ones = line[1];
  if ((tens != ' ' && (tens < '0' || tens > '9')) || ones < '0' || ones > '9') return false;
  const std::size_t number = (tens == ' ' ? 0 : static_cast<std::size_t>(tens - '0') * 10) +
                             static_cast<std::size_t>(ones - '0');
  if (number == 1) {
    menu_.clear();
    menuAsked_ = false;
    endViewing();
  }
  if (number != menu_.size() + 1) return false;
  try {
    menu_.push_back(compactFileName(line.substr(3)));
  } catch (const Failure&) {
    return false;
  }
  return true;
}

void ViewingTranscript::endViewing() {
  if (!viewing_) return;
  viewing_.reset();
  listener_(News::ViewingEnded, *this);
}

}  // namespace sphera
