// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The host services on Linux.
#include <poll.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "platform/host.h"
#include "platform/stop_request.h"

extern char** environ;

namespace sphera::host {
namespace {

// The stop signals are let through only inside ppoll, so one that arrives
// between the check of the flag and the wait still ends the wait.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    addStopSignals(stopSignals);
    pthread_sigmask(SIG_BLOCK, &stopSignals, &previous_);
  }
  ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

  // The mask to wait with: the one before, which lets them through.
  const sigset_t* duringWait() const { return &previous_; }

 private:
  sigset_t previous_{};
};

// Waits for the child to end; false when a stop is requested first.
bool waitForChild(pid_t child) {
  // A descriptor for the child can be waited on together with the stop
  // signals, so a stop that arrives just before the wait is not missed.
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (handle >= 0) {
    const bool ended = waitReadable(handle) != Wait::Stopped;
    ::close(handle);
    if (!ended) return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return true;
    if (stopRequested()) return false;
  }
  return true;
}

// A child asked to stop gets a moment to end by itself before it is killed,
// so no program is left running once this one has ended.
void endChild(pid_t child) {
  constexpr auto kGrace = std::chrono::seconds(2);
  constexpr auto kStep = std::chrono::milliseconds(10);
  kill(child, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child || (ended < 0 && errno != EINTR)) return;
    std::this_thread::sleep_for(kStep);
  }
  kill(child, SIGKILL);
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Wait waitReadable(int fd, int timeout_ms) {
  const StopSignalsHeld held;
  pollfd watched{fd, POLLIN, 0};
  const timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1'000'000L};
  Wait result = Wait::TimedOut;
  while (!stopRequested()) {
    const int ready = ppoll(&watched, 1, timeout_ms < 0 ? nullptr : &limit, held.duringWait());
    if (ready < 0 && errno == EINTR && timeout_ms < 0) continue;
    // Without a timeout, a descriptor that cannot be waited on is left for
    // its read to tell; with one, an interrupted wait found nothing.
    result = ready > 0 || (ready < 0 && timeout_ms < 0) ? Wait::Ready : Wait::TimedOut;
    break;
  }
  return stopRequested() ? Wait::Stopped : result;
}

bool readableNow(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) > 0;
}

Run runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return Run::CannotStart;
  }
  if (!waitForChild(child)) {
    endChild(child);
    return Run::Stopped;
  }
  return Run::Ended;
}

bool randomBytes(std::span<unsigned char> bytes) {
  return getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) == static_cast<ssize_t>(bytes.size());
}

}  // namespace sphera::host
