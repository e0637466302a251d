// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing key scripts, step by step, into what a backend plays out.
#include "backends/common/key_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/failure.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/text.h"

namespace sphera {
namespace {

bool endsToken(char c) { return c == '}' || c == '\r' || c == '\n'; }

KeyScriptStep keyStep(std::uint8_t key) {
  KeyScriptStep step;
  step.key = key;
  return step;
}

// The inside of one braced token, already trimmed; nullopt when malformed.
std::optional<KeyScriptStep> parseToken(std::string_view inside) {
  const std::size_t space = inside.find_first_of(" \t");
  const std::string name = lowerCase(inside.substr(0, space));
  const std::string_view argument =
      space == std::string_view::npos ? std::string_view{} : trimmed(inside.substr(space));

  if (space == std::string_view::npos) {
    if (name == "enter") return keyStep(keys::kEnter);
    if (name == "bs") return keyStep(keys::kBackspace);
    if (name == "esc") return keyStep(keys::kEscape);
    if (name == "ctrl-c") return keyStep(keys::kCtrlC);
    if (name == "stop") {
      KeyScriptStep step;
      step.kind = KeyScriptStep::Kind::Stop;
      return step;
    }
    return std::nullopt;
  }
  if (name == "wait") {
    const std::optional<long> polls = parseWholeNumber<long>(argument);
    if (!polls || *polls < 0) return std::nullopt;
    KeyScriptStep step;
    step.kind = KeyScriptStep::Kind::Wait;
    step.polls = *polls;
    return step;
  }
  // A file's name holds no control byte: a NUL would cut it short (and the
  // text snapshot, NAME.txt, would then be written over the picture).
  const bool plainName = std::none_of(argument.begin(), argument.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
  });
  if ((name == "shot" || name == "record") && !argument.empty() && plainName) {
    KeyScriptStep step;
    step.kind = name == "shot" ? KeyScriptStep::Kind::Shot : KeyScriptStep::Kind::Record;
    step.file = std::string(argument);
    return step;
  }
  return std::nullopt;
}

}  // namespace

KeyScriptReader::KeyScriptReader(Source source)
    : source_(std::move(source)), buffer_(kBufferBytes) {}

KeyScriptReader::KeyScriptReader(std::string_view text)
    : KeyScriptReader(
          [text](char* into, std::size_t room, bool) mutable -> std::optional<std::size_t> {
            const std::size_t count = std::min(room, text.size());
            std::memcpy(into, text.data(), count);
            text.remove_prefix(count);
            return count;
          }) {}

void KeyScriptReader::readAhead() {
  KeyScriptStep step;
  while (ahead_.size() < kStepsAhead && parseStep(false, step) == Outcome::Step) {
    ahead_.push_back(std::move(step));
  }
}

std::optional<KeyScriptStep> KeyScriptReader::next() {
  if (!ahead_.empty()) {
    KeyScriptStep step = std::move(ahead_.front());
    ahead_.pop_front();
    return step;
  }
  KeyScriptStep step;
  if (parseStep(true, step) == Outcome::Step) return step;
  return std::nullopt;
}

bool KeyScriptReader::ensure(std::size_t count, bool wait) {
  while (buffered() < count && !sourceEnded_) {
    if (end_ == buffer_.size()) {
      // Only the step being parsed is still needed: it moves to the front.
      std::memmove(buffer_.data(), buffer_.data() + at_.start, buffered());
      end_ = buffered();
      at_.start = 0;
    }
    const std::optional<std::size_t> got =
        source_(buffer_.data() + end_, buffer_.size() - end_, wait);
    if (!got) return false;
    if (*got == 0) sourceEnded_ = true;
    end_ += *got;
  }
  return true;
}

void KeyScriptReader::consume(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    ++at_.offset;
    if (byteAt(i) == '\n') {
      ++at_.line;
      at_.lineStart = at_.offset;
    }
  }
  at_.start += count;
}

std::string KeyScriptReader::place() const {
  return "line " + std::to_string(at_.line) + ", column " +
         std::to_string(at_.offset - at_.lineStart + 1);
}

// Nothing is consumed until the step is complete, so a step that would have
// to wait is simply parsed again from its start later.
KeyScriptReader::Outcome KeyScriptReader::parseStep(bool wait, KeyScriptStep& step) {
  if (!ensure(1, wait)) return Outcome::WouldWait;
  if (buffered() == 0) return Outcome::End;
  const auto c = static_cast<unsigned char>(byteAt(0));
  if (c > 127) {
    // The old keyboard typed ASCII only; silently dropping the byte would
    // leave a script that types something other than what it shows.
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    throw KeyScriptError("non-ASCII byte " + std::string(code) + " at " + place() +
                         " (write it as plain ASCII)");
  }
  if (c == '\r' || c == '\n') {
    if (c == '\r' && !ensure(2, wait)) return Outcome::WouldWait;
    const bool crLf = c == '\r' && buffered() >= 2 && byteAt(1) == '\n';
    step = keyStep(keys::kEnter);
    consume(crLf ? 2 : 1);
    return Outcome::Step;
  }
  if (c != '{') {
    step = keyStep(c);
    consume(1);
    return Outcome::Step;
  }
  if (!ensure(2, wait)) return Outcome::WouldWait;
  if (buffered() >= 2 && byteAt(1) == '{') {
    step = keyStep('{');
    consume(2);
    return Outcome::Step;
  }
  // A token ends at its brace, on the same line, within kLongestToken bytes.
  std::size_t close = 1;
  for (;;) {
    while (close < buffered() && close < kLongestToken && !endsToken(byteAt(close))) {
      ++close;
    }
    if (close < buffered() || close == kLongestToken) break;
    if (!ensure(close + 1, wait)) return Outcome::WouldWait;
    if (buffered() == close) break;  // the script ends inside the token
  }
  const std::string_view text(buffer_.data() + at_.start, std::min(close + 1, buffered()));
  if (close == buffered() || close == kLongestToken || text[close] != '}') {
    constexpr std::size_t kShownBytes = 60;
    const std::string_view unclosed = text.substr(0, close);
    std::string quoted = shownInMessage(unclosed.substr(0, kShownBytes));
    if (unclosed.size() > kShownBytes) quoted += "...";
    throw KeyScriptError("unclosed token \"" + quoted + "\" at " + place());
  }
  const std::optional<KeyScriptStep> parsed = parseToken(trimmed(text.substr(1, close - 1)));
  if (!parsed) {
    throw KeyScriptError(
        "bad token \"" + shownInMessage(text) + "\" at " + place() +
        " (known: {enter} {bs} {esc} {ctrl-c} {{ {wait N} {shot FILE} {record FILE} {stop})");
  }
  step = *parsed;
  consume(close + 1);
  return Outcome::Step;
}

std::shared_ptr<KeyScriptReader> keyScriptFrom(HostInput input) {
  auto file = std::make_shared<HostInput>(std::move(input));
  return std::make_shared<KeyScriptReader>(
      [file](char* into, std::size_t room, bool wait) -> std::optional<std::size_t> {
        if (wait) {
          if (host::waitReadable(file->fd()) == host::Wait::Stopped) throw ProgramEnd{};
        } else if (!host::readableNow(file->fd())) {
          // Nothing there yet, or no answer: the step waits for the next try.
          return std::nullopt;
        }
        return file->read(into, room);
      });
}

std::vector<KeyScriptStep> parseKeyScript(std::string_view text) {
  KeyScriptReader reader(text);
  std::vector<KeyScriptStep> steps;
  while (std::optional<KeyScriptStep> step = reader.next()) steps.push_back(std::move(*step));
  return steps;
}

}  // namespace sphera
