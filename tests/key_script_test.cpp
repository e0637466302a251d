// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts: what each script types, and how malformed ones are refused.
#include "backends/common/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sphera {
namespace {

// One step written compactly: a key as its code, "w5" a wait, "s:FILE" a
// shot, "r:FILE" a recording's start, "stop" its end.
std::string describe(const std::vector<KeyScriptStep>& steps) {
  std::string out;
  for (const KeyScriptStep& step : steps) {
    // The space goes in before every step but the first, so an empty script is described as an
    // empty string.
    if (!out.empty()) out += ' ';
    switch (step.kind) {
      case KeyScriptStep::Kind::Key:
        // Keys appear as decimal codes, which makes Enter (13) and Backspace (8) readable in a
        // failure message.
        out += std::to_string(step.key);
        break;
      case KeyScriptStep::Kind::Wait:
        out += "w" + std::to_string(step.polls);
        break;
      case KeyScriptStep::Kind::Shot:
        out += "s:" + step.file;
        break;
      case KeyScriptStep::Kind::Record:
        out += "r:" + step.file;
        break;
      case KeyScriptStep::Kind::Stop:
        out += "stop";
        break;
    }
  }
  return out;
}

struct GoodCase {
  const char* script;
  // The expected steps in describe()'s notation.
  const char* steps;
};

// CR LF counts as one Enter, while a lone CR or LF is one each. Token names ignore case, and
// spaces around a name or its argument are dropped, though those inside a file name stay. A
// closing brace outside a token is an ordinary key, so "{{}" types both braces.
TEST(KeyScript, TypesCharactersAndTokensInOrder) {
  const GoodCase cases[] = {
      {"", ""},
      {"1a", "49 97"},
      {"1\n", "49 13"},
      {"1\r\n2\r", "49 13 50 13"},
      {"\n\n", "13 13"},
      {"{enter}{bs}{esc}{ctrl-c}", "13 8 27 3"},
      {"{ENTER}{ Bs }", "13 8"},
      {"{{}", "123 125"},
      {"}", "125"},
      {"{wait 0}{wait 12}", "w0 w12"},
      {"{wait   7 }x", "w7 120"},
      {"{shot a.png}", "s:a.png"},
      {"{shot  my shot.png }1", "s:my shot.png 49"},
      {"{record a.gif}1{STOP}", "r:a.gif 49 stop"},
      {"{ record  my turn.gif }{ stop }", "r:my turn.gif stop"},
  };
  for (const GoodCase& c : cases) {
    EXPECT_EQ(describe(parseKeyScript(c.script)), c.steps) << "script: " << c.script;
  }
}

struct BadCase {
  // A std::string rather than a pointer, because one script contains a NUL and needs its explicit
  // length of 14.
  std::string script;
  const char* mentions;  // the token and where it stands
};

TEST(KeyScript, RefusesMalformedTokensNamingThemAndTheirPlace) {
  const BadCase cases[] = {
      {"{tab}", "\"{tab}\" at line 1, column 1"},
      {"ab\ncd{enter", "\"{enter\" at line 2, column 3"},
      {"{wait", "\"{wait\" at line 1, column 1"},
      {"{esc\n}", "\"{esc\" at line 1, column 1"},
      {"{wait}", "\"{wait}\""},
      {"{wait -1}", "\"{wait -1}\""},
      {"{wait 2x}", "\"{wait 2x}\""},
      {"{wait 1.5}", "\"{wait 1.5}\""},
      {"{wait 99999999999999999999999}", "{wait 99999999999999999999999}"},
      {"{shot}", "\"{shot}\""},
      {"{shot   }", "\"{shot   }\""},
      {"{record}", "\"{record}\""},
      {std::string("{shot a\0b.png}", 14), "\"{shot a\\x00b.png}\""},
      {"{record a\tb.gif}", "\"{record a\\x09b.gif}\""},
      {"{shot a\x1b[2J}", "\"{shot a\\x1B[2J}\""},
      {"{stop now}", "\"{stop now}\""},
      {"{}", "\"{}\""},
      {"x\xC3\xA9", "0xC3 at line 1, column 2"},
  };
  for (const BadCase& c : cases) {
    try {
      parseKeyScript(c.script);
      // Reached only if nothing was thrown; it records a failure and lets the remaining cases run.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const KeyScriptError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos)
          << "script: " << c.script << "\nmessage: " << error.what();
    }
  }
}

TEST(KeyScript, ShowsControlAndNonAsciiBytesOfABadTokenAsCodes) {
  // A NUL once cut the message short, and an Esc went raw to the terminal.
  const struct {
    // The view carries its length, so the script with a NUL reaches the parser whole, all 6 bytes
    // of it.
    std::string_view script;
    const char* message;
  } cases[] = {
      {std::string_view("{W\0L\xEB}", 6), "bad token \"{W\\x00L\\xEB}\" at line 1, column 1"},
      {"{\x1B[2J", "unclosed token \"{\\x1B[2J\" at line 1, column 1"},
  };
  for (const auto& c : cases) {
    try {
      parseKeyScript(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const KeyScriptError& error) {
      // Compares the start of the message, so the wording before the token is checked too, unlike
      // the search in the test above.
      EXPECT_EQ(std::string(error.what()).substr(0, std::string_view(c.message).size()), c.message);
    }
  }
}

}  // namespace
}  // namespace sphera

namespace sphera {
namespace {

// A source that hands out its text `piece` bytes at a time, and before
// every piece first says that nothing is there yet when it may.
KeyScriptReader::Source trickle(std::string text, std::size_t piece, std::size_t* handedOut) {
  return [text = std::move(text), piece, handedOut, at = std::size_t{0}, ready = false](
             char* into, std::size_t room, bool wait) mutable -> std::optional<std::size_t> {
    // A call that may not wait is refused once and served the next time, whereas a waiting call is
    // served at once. This makes the reader cope with giving up and coming back.
    if (!wait && !ready) {
      ready = true;
      return std::nullopt;
    }
    ready = false;
    // At the end of the text the count is 0, which tells the reader the input is over. Five bytes
    // in pieces of 2 come as 2, 2, 1 and then 0.
    const std::size_t count = std::min({piece, room, text.size() - at});
    text.copy(into, count, at);
    at += count;
    // A running total, written on each delivery, so the caller's variable has to outlive the
    // source.
    if (handedOut != nullptr) *handedOut = at;
    return count;
  };
}

std::vector<KeyScriptStep> readAll(KeyScriptReader& reader) {
  std::vector<KeyScriptStep> steps;
  while (std::optional<KeyScriptStep> step = reader.next()) steps.push_back(std::move(*step));
  return steps;
}

TEST(KeyScriptReader, StepsCutAcrossReadsParseAsAWhole) {
  // CR LF, "{{" and tokens split between reads, with reads ahead given up
  // half way through a step.
  const char* scripts[] = {"1\r\n2\r", "{{}{{", "a{wait 12}b{shot x y.png}\r\nc", "{enter}\n\n"};
  for (const char* script : scripts) {
    // Different piece sizes move the cuts, so pairs such as CR LF are split in one run and whole
    // in another.
    for (std::size_t piece : {1, 2, 3}) {
      KeyScriptReader reader(trickle(script, piece, nullptr));
      reader.readAhead();
      // The expected steps come from parsing the script in one go, so this checks that both ways
      // agree; what the steps should be is checked by the tests of parseKeyScript().
      EXPECT_EQ(describe(readAll(reader)), describe(parseKeyScript(script)))
          << "script: " << script << ", pieces of " << piece;
    }
  }
}

TEST(KeyScriptReader, ReadsNoFurtherThanTheStepsAskedFor) {
  std::size_t handedOut = 0;
  KeyScriptReader reader(trickle(std::string(1 << 22, 'x'), 4096, &handedOut));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(reader.next());
  // Ten keys fit in the first piece of 4096 bytes, so a single delivery out of the 4 MiB must be
  // enough.
  EXPECT_EQ(handedOut, 4096U);
}

TEST(KeyScriptReader, AMistakeFarIntoTheScriptIsFoundThereWithItsPlace) {
  const std::string script = std::string(10000, '\n') + "ab{nope}";
  KeyScriptReader reader(trickle(script, 512, nullptr));
  reader.readAhead();
  std::size_t steps = 0;
  try {
    while (reader.next()) ++steps;
    ADD_FAILURE() << "accepted";
  } catch (const KeyScriptError& error) {
    EXPECT_NE(std::string(error.what()).find("\"{nope}\" at line 10001, column 3"),
              std::string::npos)
        << error.what();
  }
  // The 10000 Enters plus "a" and "b" must all be handed out before the error is thrown.
  EXPECT_EQ(steps, 10002U);
}

TEST(KeyScriptReader, AnEndlessTokenIsRefusedAndQuotedShort) {
  try {
    // The brace does close, but a mebibyte later. Expecting "unclosed token" shows that the parser
    // gives up at a length limit instead of collecting the whole name.
    parseKeyScript("{shot " + std::string(1 << 20, 'a') + "}");
    ADD_FAILURE() << "accepted";
  } catch (const KeyScriptError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("unclosed token \"{shot aaa", 0), 0U) << message;
    EXPECT_LT(message.size(), 200U);
  }
}

}  // namespace
}  // namespace sphera
