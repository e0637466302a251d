// Parsing key scripts into the steps a backend plays out.
#include "platform/backends/key_script.h"

#include <cstdio>
#include <optional>

#include "platform/keyboard.h"
#include "platform/text.h"

namespace sphera {
namespace {

// Where a byte stands in the script, for messages: "line 2, column 7".
class Position {
 public:
  explicit Position(std::string_view text) : text_(text) {}

  std::string describe(std::size_t offset) const {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
  }

 private:
  std::string_view text_;
};

// A token as a message shows it: control and non-ASCII bytes written as
// \xNN, so that a message is never cut short at a NUL nor sends raw
// control codes to the terminal it is printed on.
std::string shown(std::string_view token) {
  std::string out;
  for (char c : token) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      out += c;
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", byte);
    out += code;
  }
  return out;
}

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
  if ((name == "shot" || name == "record") && !argument.empty()) {
    KeyScriptStep step;
    step.kind = name == "shot" ? KeyScriptStep::Kind::Shot : KeyScriptStep::Kind::Record;
    step.file = std::string(argument);
    return step;
  }
  return std::nullopt;
}

}  // namespace

std::vector<KeyScriptStep> parseKeyScript(std::string_view text) {
  const Position position(text);
  std::vector<KeyScriptStep> steps;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > 127) {
      // The old keyboard typed ASCII only; silently dropping the byte would
      // leave a script that types something other than what it shows.
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      throw KeyScriptError("non-ASCII byte " + std::string(code) + " at " + position.describe(i) +
                           " (write it as plain ASCII)");
    }
    if (c == '\r' || c == '\n') {
      steps.push_back(keyStep(keys::kEnter));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      steps.push_back(keyStep(c));
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      steps.push_back(keyStep('{'));
      i += 2;
      continue;
    }
    // A token ends at its brace, on the same line.
    const std::size_t close = text.find_first_of("}\r\n", i + 1);
    if (close == std::string_view::npos || text[close] != '}') {
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      throw KeyScriptError("unclosed token \"" + shown(text.substr(i, end - i)) + "\" at " +
                           position.describe(i));
    }
    const std::string_view token = text.substr(i, close + 1 - i);
    const std::optional<KeyScriptStep> step =
        parseToken(trimmed(text.substr(i + 1, close - i - 1)));
    if (!step) {
      throw KeyScriptError(
          "bad token \"" + shown(token) + "\" at " + position.describe(i) +
          " (known: {enter} {bs} {esc} {ctrl-c} {{ {wait N} {shot FILE} {record FILE} {stop})");
    }
    steps.push_back(*step);
    i = close + 1;
  }
  return steps;
}

}  // namespace sphera
