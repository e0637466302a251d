// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the harnesses share: a scratch folder to play the current folder, a
// check that stops the run with a message, and the list of messages a
// failure may carry.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace sphera::fuzzing {

// The folder the run started in, once a scratch folder has been made.
inline int startingFolder = -1;

// Stops the run so that libFuzzer keeps the input that broke the rule, back
// in the starting folder so that the input is written where it is looked for.
inline void check(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "rule broken: %s\n", rule);
  if (startingFolder >= 0 && ::fchdir(startingFolder) != 0) std::perror("fchdir");
  std::abort();
}

// The largest of `bytes`. A whole screen is checked after every input, and
// tracing each byte's comparison and checking each byte's address would cost
// far more than the frame itself; the loop is left uninstrumented (and out of
// line, where the harness's own instrumentation cannot reach it). The screen
// is one live buffer, so the address checks had nothing to find.
__attribute__((no_sanitize("coverage", "address"), noinline)) inline std::uint8_t largest(
    std::span<const std::uint8_t> bytes) {
  // Plain pointers: the span's iterators are functions of their own, and
  // instrumented ones.
  const std::uint8_t* byte = bytes.data();
  const std::uint8_t* const end = byte + bytes.size();
  std::uint8_t most = 0;
  for (; byte != end; ++byte) most = *byte > most ? *byte : most;
  return most;
}

// The viewer's own failure, beside the machine's messages.
inline constexpr std::string_view kTooManyAtoms = "Molecule has more than 200 atoms";

inline bool isMachineMessage(std::string_view message) {
  for (Fault fault :
       {Fault::FileNotFound, Fault::PathNotFound, Fault::BadFileName, Fault::FileAlreadyOpen,
        Fault::InputPastEnd, Fault::Overflow, Fault::DivisionByZero, Fault::IllegalFunctionCall,
        Fault::OutOfMemory, Fault::Break}) {
    if (message == faultMessage(fault)) return true;
  }
  return false;
}

inline bool isMessage(const Failure& failure, Fault fault) {
  return std::string_view(failure.what()) == faultMessage(fault);
}

// One folder for the whole run, removed when the run ends. Files are opened
// by plain name, as the program opens them, so a harness makes it the current
// folder while it runs an input, and only then: libFuzzer itself reads its
// corpus and writes its findings relative to the folder it was started in.
class ScratchFolder {
 public:
  static ScratchFolder& get() {
    static ScratchFolder folder;
    return folder;
  }

  // The scratch folder is the current folder while one of these lives.
  class Visit {
   public:
    Visit() { check(::chdir(get().path_.c_str()) == 0, "the scratch folder can be entered"); }
    ~Visit() { check(::fchdir(startingFolder) == 0, "the starting folder can be entered again"); }
    Visit(const Visit&) = delete;
    Visit& operator=(const Visit&) = delete;
  };

  void write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(static_cast<bool>(out), "the scratch file can be written");
  }

 private:
  ScratchFolder() {
    // A listing names its folder in its header, and a name holding "DAT"
    // would make that line a menu entry.
    do {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "sphera-fuzz-XXXXXX").string();
      check(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
      if (!path_.empty()) std::filesystem::remove(path_);
      path_ = pattern;
    } while (path_.string().find("DAT") != std::string::npos);
    startingFolder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    check(startingFolder >= 0, "the starting folder can be opened");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::filesystem::path path_;
};

}  // namespace sphera::fuzzing
