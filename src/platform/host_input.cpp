// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Host files read through the system's calls, so that every error is ours
// to word.
#include "platform/host_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace sphera {
// Reads files through POSIX descriptors and turns a failed call into an `InputError` with the
// system's reason; `readWholeFile` opens an input that owns its descriptor and reads chunks until
// a read gives 0.
HostInput HostInput::open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw InputError(path, std::strerror(errno));
  // Owned before the checks, so the descriptor is closed when either of them throws.
  HostInput input(fd, path, true);
  struct stat status {};
  if (fstat(fd, &status) != 0) input.failed(errno);
  if (S_ISDIR(status.st_mode)) input.failed(EISDIR);
  return input;
}

// The source gives up both descriptor and ownership, so only one destructor closes it.
HostInput::HostInput(HostInput&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      name_(std::move(other.name_)),
      owned_(std::exchange(other.owned_, false)) {}

HostInput::~HostInput() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

std::size_t HostInput::read(char* into, std::size_t room) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) failed(errno);
  }
}

void HostInput::failed(int error) const { throw InputError(name_, std::strerror(error)); }

std::string readWholeFile(const std::string& path, std::size_t limit) {
  HostInput input = HostInput::open(path);
  std::string text;
  char chunk[65536];
  for (;;) {
    const std::size_t got = input.read(chunk, sizeof chunk);
    if (got == 0) return text;
    // `text` never outgrows `limit`, so the subtraction cannot wrap, where a sum might: with limit
    // 100 and 90 held, 10 more are kept and 11 refused.
    if (got > limit - text.size()) {
      throw InputError(path, "larger than " + std::to_string(limit >> 20) + " MiB");
    }
    text.append(chunk, got);
  }
}

}  // namespace sphera
