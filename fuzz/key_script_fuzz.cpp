// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts of arbitrary bytes.
//
// A script either parses or is refused with a `KeyScriptError` that says
// where; a byte beyond ASCII is refused except in a snapshot's file name. What parses types only
// ASCII keys (a line end being Enter), and the steps written back as a script parse to the same
// steps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/key_script.h"
#include "fuzz_support.h"
#include "platform/keyboard.h"

namespace sphera::fuzzing {
namespace {

// Turns steps back into script text for the round trip in the fuzz entry point. Keys with a named
// token get that token, and other keys go out as their own byte. A wait of 12 polls becomes "{wait
// 12}". File names are copied in unescaped, so the caller first checks that they hold no brace or
// line end that would cut the token short.
std::string written(const std::vector<KeyScriptStep>& steps) {
  std::string script;
  for (const KeyScriptStep& step : steps) {
    switch (step.kind) {
      case KeyScriptStep::Kind::Key:
        if (step.key == keys::kEnter) {
          script += "{enter}";
        } else if (step.key == keys::kBackspace) {
          script += "{bs}";
        } else if (step.key == keys::kEscape) {
          script += "{esc}";
        } else if (step.key == keys::kCtrlC) {
          script += "{ctrl-c}";
        } else if (step.key == '{') {
          // A single brace would open a token, so a literal one is written doubled.
          script += "{{";
        } else {
          script += static_cast<char>(step.key);
        }
        break;
      case KeyScriptStep::Kind::Wait:
        script += "{wait " + std::to_string(step.polls) + "}";
        break;
      case KeyScriptStep::Kind::Shot:
        script += "{shot " + step.file + "}";
        break;
      case KeyScriptStep::Kind::Record:
        script += "{record " + step.file + "}";
        break;
      case KeyScriptStep::Kind::Stop:
        script += "{stop}";
        break;
    }
  }
  return script;
}

// Compares all four fields whatever the kind, so a field that a kind does not use must also come
// out equal from both parses.
bool same(const std::vector<KeyScriptStep>& a, const std::vector<KeyScriptStep>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].key != b[i].key || a[i].polls != b[i].polls ||
        a[i].file != b[i].file) {
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto beyondAscii = [](std::string_view bytes) {
    std::size_t n = 0;
    // The cast matters where char is signed: byte 0xE9 would be -23 there and never count as above
    // 127.
    for (char c : bytes) n += static_cast<unsigned char>(c) > 127;
    return n;
  };

  std::vector<KeyScriptStep> steps;
  try {
    steps = parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    const std::string_view message = error.what();
    check(message.find(" at line ") != std::string_view::npos, "a refusal says where it stands");
    for (char c : message) {
      // Bytes above 127 fail this whether char is signed (negative, so below 32) or unsigned (not
      // below 127), so a message cannot quote such a byte raw.
      check(c >= 32 && c < 127, "a refusal is printable as it is");
    }
    return 0;
  }
  std::size_t inNames = 0;
  for (const KeyScriptStep& step : steps) inNames += beyondAscii(step.file);
  // Equal totals mean that no such byte was accepted elsewhere or lost from a name: a two-byte
  // letter in a file name adds 2 to both sides, but in a key position it would add 2 to the left
  // only.
  check(beyondAscii(text) == inNames, "a byte beyond ASCII is refused outside a file name");
  // An empty script must therefore give no steps.
  check(steps.size() <= size, "every step takes at least one byte of the script");
  for (const KeyScriptStep& step : steps) {
    switch (step.kind) {
      case KeyScriptStep::Kind::Key:
        check(step.key <= 127 && step.key != '\n', "keys are ASCII and a line end is Enter");
        break;
      case KeyScriptStep::Kind::Wait:
        check(step.polls >= 0, "a wait is for no fewer than 0 polls");
        break;
      case KeyScriptStep::Kind::Shot:
      case KeyScriptStep::Kind::Record:
        check(!step.file.empty(), "a snapshot or recording names its file");
        check(step.file.find_first_of("}\r\n") == std::string::npos,
              "a file name stays within its token");
        break;
      case KeyScriptStep::Kind::Stop:
        check(step.file.empty(), "the end of a recording names no file");
        break;
    }
  }
  const std::string again = written(steps);
  try {
    // A broken rule aborts inside check rather than throwing, so the handler below sees only a
    // refusal by the second parse.
    check(same(parseKeyScript(again), steps), "the steps written back parse to the same steps");
  } catch (const KeyScriptError&) {
    check(false, "the steps written back parse");
  }
  return 0;
}
