// Key scripts: the keys a headless session types, with a few commands.
//
// Characters are typed in order and a line end (LF or CR LF) types Enter.
// Braced tokens: {enter} {bs} {esc} {ctrl-c}, {{ for a brace, {wait N} (the
// next key is held back until the program has polled N times without a
// key), {shot FILE} (a snapshot when the program next reads or polls),
// {record FILE} (a GIF of the screen from then on) and {stop} (the end of
// that GIF, written to its file).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sphera {

struct KeyScriptStep {
  enum class Kind { Key, Wait, Shot, Record, Stop };
  Kind kind = Kind::Key;
  std::uint8_t key = 0;
  long polls = 0;    // Wait
  std::string file;  // Shot, Record
};

// Thrown for a malformed token; the message names it.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<KeyScriptStep> parseKeyScript(std::string_view text);

}  // namespace sphera
