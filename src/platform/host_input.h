// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the host's own files (key scripts, the converter's input) with
// every failure worded "cannot read FILE: reason", never an exception of a
// stream library escaping to the top of a program.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace sphera {

// The message is complete: "cannot read FILE: reason".
class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, const std::string& reason)
      : std::runtime_error("cannot read " + file + ": " + reason), reason_(reason) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

class HostInput {
 public:
  // A file by its path. A folder is refused here, not at the first read.
  static HostInput open(const std::string& path);
  // An input already open (standard input), left open at the end.
  HostInput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

  HostInput(HostInput&& other) noexcept;
  HostInput& operator=(HostInput&&) = delete;
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;
  ~HostInput();

  // Up to `room` bytes; 0 at the end. A read a signal interrupts is retried.
  std::size_t read(char* into, std::size_t room);

  int fd() const { return fd_; }
  const std::string& name() const { return name_; }

 private:
  HostInput(int fd, std::string name, bool owned)
      : fd_(fd), name_(std::move(name)), owned_(owned) {}
  [[noreturn]] void failed(int error) const;

  int fd_ = -1;
  std::string name_;
  bool owned_ = false;
};

// The whole of a file of at most `limit` bytes; a larger one is refused
// with "cannot read FILE: larger than N MiB" before it is all in memory.
std::string readWholeFile(const std::string& path, std::size_t limit);

}  // namespace sphera
