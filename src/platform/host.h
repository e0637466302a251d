// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the machine asks of the system it runs on, in one place: waiting for
// input, starting another program and waiting for it, listing a folder and
// drawing random bytes. The build chooses the system's implementation:
// host_posix.cpp on Linux, host_web.cpp in WebAssembly, where there are no
// other programs and node reads the host's files synchronously. Listing a
// folder is the same C library call on both (host_files.cpp).
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sphera::host {

enum class Wait { Ready, TimedOut, Stopped };

// Waits up to `timeout_ms` (-1: without end) until `fd` has something to
// read, or its end. Stopped as soon as a stop is requested, even one that
// came just before the wait.
Wait waitReadable(int fd, int timeout_ms = -1);

// Whether `fd` has something to read, or its end, now.
bool readableNow(int fd);

enum class Run { Ended, CannotStart, Stopped };

// Starts `program` (looked for on PATH) with `arguments` and this program's
// environment, and waits for it to end; its status is not asked for. A stop
// requested first ends it too (Stopped), so none is left running.
Run runProgram(const std::string& program, const std::vector<std::string>& arguments);

// Fills `bytes` from the system's randomness; false when it has none now.
bool randomBytes(std::span<unsigned char> bytes);

struct FolderFile {
  std::string name;
  std::uintmax_t sizeBytes = 0;
  std::time_t modified = 0;
};

// The regular files of `folder` in the order the system gives them;
// nullopt when the folder cannot be read.
std::optional<std::vector<FolderFile>> regularFiles(const std::string& folder);

}  // namespace sphera::host
