// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The host services in WebAssembly: no other programs can be started, and
// the files node gives the programs are read synchronously, so a read waits
// by itself and a wait for input has nothing to wait for; a wait with a
// timeout finds nothing rather than block the program in its read.
#include <unistd.h>

#include <algorithm>

#include "platform/host.h"
#include "platform/stop_request.h"

namespace sphera::host {

Wait waitReadable(int, int timeout_ms) {
  if (stopRequested()) return Wait::Stopped;
  return timeout_ms < 0 ? Wait::Ready : Wait::TimedOut;
}

bool readableNow(int) { return true; }

Run runProgram(const std::string&, const std::vector<std::string>&) { return Run::CannotStart; }

// The browser's or node's cryptographic randomness, at most 256 bytes a call.
bool randomBytes(std::span<unsigned char> bytes) {
  constexpr std::size_t kMostAtOnce = 256;
  for (std::size_t done = 0; done < bytes.size(); done += kMostAtOnce) {
    const std::size_t size = std::min(kMostAtOnce, bytes.size() - done);
    if (getentropy(bytes.data() + done, size) != 0) return false;
  }
  return true;
}

}  // namespace sphera::host
