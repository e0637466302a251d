// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading lines, numbers and the end of a DOS text file.
//
// The input is a short program of reads followed by the file's bytes, which
// may be repeated so that small inputs still cross the reader's buffer. The
// file is read through `TextFile` and, side by side, from memory by the
// file rules; both must give the same lines, numbers, ends and failures.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "platform/text_file.h"
#include "platform/text_value.h"

namespace sphera::fuzzing {
namespace {

constexpr const char* kName = "DATA.TXT";
constexpr char kCtrlZ = 0x1A;

// The file as the rules describe it, read from memory.
class MemoryFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {
    const std::size_t stop = bytes_.find(kCtrlZ);
    end_ = stop == std::string::npos ? bytes_.size() : stop;
  }

  void rewind() { position_ = 0; }
  bool atEnd() const { return position_ >= end_; }
  std::size_t position() const { return position_; }

  std::string readLine() {
    if (atEnd()) fail(Fault::InputPastEnd, Site::ReadLine);
    std::string line;
    while (!atEnd()) {
      const char c = bytes_[position_];
      if (c == '\r') {
        ++position_;
        skip('\n');
        break;
      }
      if (line.size() == TextFile::kLongestLine) break;
      line += c;
      ++position_;
    }
    return line;
  }

  float readNumber() {
    if (atEnd()) fail(Fault::InputPastEnd, Site::ReadNumber);
    while (skip(' ')) {
    }
    std::string text;
    while (!atEnd()) {
      const char c = bytes_[position_++];
      if (c == ',') break;
      if (c == '\r') {
        skip('\n');
        break;
      }
      if (c == ' ') {
        while (skip(' ')) {
        }
        if (!skip(',') && skip('\r')) skip('\n');
        break;
      }
      text += c;
    }
    return textValue(text);
  }

 private:
  bool skip(char c) {
    if (atEnd() || bytes_[position_] != c) return false;
    ++position_;
    return true;
  }

  std::string bytes_;
  std::size_t end_ = 0;
  std::size_t position_ = 0;
};

// What one read gave: a line, a number, an end test, or a failure message.
using Outcome = std::variant<std::string, float, bool, std::monostate>;

struct Result {
  Outcome outcome;
  std::string failure;
  bool operator==(const Result&) const = default;
};

template <typename Read>
Result attempt(Read read) {
  try {
    Result result;
    result.outcome.template emplace<decltype(read())>(read());
    return result;
  } catch (const Failure& failure) {
    check(isMachineMessage(failure.what()), "a failure carries one of the machine's messages");
    return {std::monostate{}, failure.what()};
  }
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  if (size == 0) return 0;
  const std::size_t reads = (data[0] & 0x0F) + 1;
  const std::size_t repeats = (data[0] >> 4) + 1;
  if (size < 1 + reads) return 0;
  const std::string_view program(reinterpret_cast<const char*>(data) + 1, reads);
  const std::string_view once(reinterpret_cast<const char*>(data) + 1 + reads, size - 1 - reads);
  std::string bytes;
  for (std::size_t i = 0; i < repeats; ++i) bytes += once;

  const ScratchFolder::Visit inScratch;
  ScratchFolder::get().write(kName, bytes);
  MemoryFile expected(bytes);
  TextFile file;
  file.open(kName);

  // Every read that succeeds takes at least one byte, so the file is used up
  // after at most as many reads as it has bytes; a few more show the end.
  const std::size_t limit = bytes.size() + 4;
  std::size_t stepsAtEnd = 0;
  // An end test or a second open changes nothing, so asking again with no
  // read since only repeats the answer: a program of those alone would
  // otherwise throw and catch once for every byte of a large file.
  bool askedSinceRead[4] = {};
  const bool readsData = std::any_of(program.begin(), program.end(),
                                     [](char c) { return static_cast<unsigned char>(c) % 4 < 2; });
  const std::size_t steps = readsData ? limit : program.size();
  for (std::size_t step = 0; step < steps && stepsAtEnd < 4; ++step) {
    const int read = static_cast<unsigned char>(program[step % program.size()]) % 4;
    if (read < 2) {
      askedSinceRead[2] = askedSinceRead[3] = false;
    } else if (askedSinceRead[read]) {
      continue;
    } else {
      askedSinceRead[read] = true;
    }
    Result got;
    Result want;
    switch (read) {
      case 0:
        got = attempt([&] { return file.readLine(); });
        want = attempt([&] { return expected.readLine(); });
        if (const auto* line = std::get_if<std::string>(&got.outcome)) {
          check(line->size() <= TextFile::kLongestLine, "a line is at most 255 characters");
          check(line->find('\r') == std::string::npos, "a line holds no CR");
          check(line->find(kCtrlZ) == std::string::npos, "a line holds no Ctrl-Z");
        }
        break;
      case 1:
        got = attempt([&] { return file.readNumber(); });
        want = attempt([&] { return expected.readNumber(); });
        break;
      case 2:
        got = attempt([&] { return file.atEnd(); });
        want = attempt([&] { return expected.atEnd(); });
        break;
      default:
        // Opening file number 1 again while it is open fails and changes nothing.
        got = attempt([&] {
          file.open(kName);
          return false;
        });
        want = {std::monostate{}, std::string(faultMessage(Fault::FileAlreadyOpen))};
        break;
    }
    check(got == want, "the file reads as its bytes say");
    if (!got.failure.empty() && got.failure != faultMessage(Fault::FileAlreadyOpen)) {
      // Only a read at the end or a number beyond the single range fails.
      check(got.failure == faultMessage(Fault::InputPastEnd) ||
                got.failure == faultMessage(Fault::Overflow),
            "a read fails only at the end or on Overflow");
    }
    if (expected.atEnd()) ++stepsAtEnd;
  }
  check(file.atEnd() == expected.atEnd(), "both are at their end together");
  file.close();
  check(!file.isOpen(), "a closed file is closed");
  return 0;
}
