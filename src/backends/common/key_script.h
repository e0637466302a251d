// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Key scripts: the keys a headless session types, with a few commands.
//
// Characters are typed in order and a line end (LF or CR LF) types Enter.
// Braced tokens: {enter} {bs} {esc} {ctrl-c}, {{ for a brace, {wait N} (the
// next key is held back until the program has polled N times without a
// key), {shot FILE} (a snapshot when the program next reads or polls),
// {record FILE} (a GIF of the screen from then on) and {stop} (the end of
// that GIF, written to its file).
//
// A script is parsed as its keys are needed, never held whole, so an
// endless stream types its keys at once in a fixed amount of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host_input.h"

namespace sphera {

struct KeyScriptStep {
  enum class Kind { Key, Wait, Shot, Record, Stop };
  Kind kind = Kind::Key;
  std::uint8_t key = 0;
  long polls = 0;    // Wait
  std::string file;  // Shot, Record
};

// Thrown for a malformed token; the message names it and its place.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class KeyScriptReader {
 public:
  // Puts up to `room` bytes at `into` and gives their count, 0 at the end of
  // the script; nullopt when `wait` is false and no byte is there yet.
  using Source = std::function<std::optional<std::size_t>(char* into, std::size_t room, bool wait)>;

  // The longest token, braces included: room for a snapshot's path.
  static constexpr std::size_t kLongestToken = 4200;

  explicit KeyScriptReader(Source source);
  // A whole script in memory, which must outlive the reader.
  explicit KeyScriptReader(std::string_view text);

  // Parses, before they are needed, the steps that can be had without
  // waiting for input (at most kStepsAhead), so that a short script's
  // mistakes are found before the program starts.
  void readAhead();

  // The next step, or nullopt at the end of the script.
  std::optional<KeyScriptStep> next();

 private:
  static constexpr std::size_t kStepsAhead = 4096;
  static constexpr std::size_t kBufferBytes = 65536;

  // Where parsing stands: kept at each step's start, so a step that would
  // have to wait for input can be given up and parsed again later.
  struct Mark {
    std::size_t start = 0;
    long line = 1;
    long long lineStart = 0;  // offset in the whole script
    long long offset = 0;
  };

  enum class Outcome { Step, End, WouldWait };
  Outcome parseStep(bool wait, KeyScriptStep& step);
  // At least `count` bytes buffered from the current one, unless the script
  // ends first; false when that would mean waiting and `wait` is false.
  bool ensure(std::size_t count, bool wait);
  std::size_t buffered() const { return end_ - at_.start; }
  char byteAt(std::size_t i) const { return buffer_[at_.start + i]; }
  void consume(std::size_t count);
  std::string place() const;

  Source source_;
  std::vector<char> buffer_;
  std::size_t end_ = 0;
  bool sourceEnded_ = false;
  Mark at_;
  std::deque<KeyScriptStep> ahead_;
};

// A reader of a host file or of standard input. Waiting for more of it
// ends the program (`ProgramEnd`) as soon as a stop is requested; a read
// error is an InputError.
std::shared_ptr<KeyScriptReader> keyScriptFrom(HostInput input);

// The whole script at once (for tests and tools).
std::vector<KeyScriptStep> parseKeyScript(std::string_view text);

}  // namespace sphera
