// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Temporaries are tracked in a fixed table, not a container, because a
// signal handler may read it at any moment and must not allocate or lock.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/host.h"

namespace sphera {
namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kRandomLetters = 8;
// Keeps the temporary's name within the file system's limit however long
// the target's name is.
constexpr std::size_t kNameKept = 64;

// Temporaries being written, for a signal handler to find. A program writes
// one file at a time; a few more slots leave room for threads.
constexpr std::size_t kSlots = 8;
enum SlotState : int { kFree, kFilling, kLive };
static_assert(std::atomic<int>::is_always_lock_free, "slots are read in signal handlers");

struct Slot {
  std::atomic<int> state{kFree};
  std::array<char, PATH_MAX> path{};
};
std::array<Slot, kSlots> slots;

Slot* track(const std::string& path) {
  if (path.size() >= PATH_MAX) return nullptr;
  for (Slot& slot : slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path.data(), path.c_str(), path.size() + 1);
    slot.state.store(kLive, std::memory_order_release);
    return &slot;
  }
  return nullptr;
}

void untrack(Slot* slot) { slot->state.store(kFree, std::memory_order_release); }

std::string randomLetters() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, kRandomLetters> bytes{};
  if (!host::randomBytes(bytes)) {
    // Without the kernel's randomness the name is merely unlikely to be
    // guessed; exclusive creation still keeps it safe.
    // 64 bits, which the multiplier and the shift need (long has 32 in
    // WebAssembly).
    static std::uint64_t counter = 0;
    std::uint64_t seed = static_cast<std::uint64_t>(std::time(nullptr)) ^
                         (static_cast<std::uint64_t>(getpid()) << 16) ^ (++counter * 2654435761U);
    for (unsigned char& b : bytes) {
      seed = seed * 6364136223846793005U + 1442695040888963407U;
      b = static_cast<unsigned char>(seed >> 33);
    }
  }
  std::string out;
  for (const unsigned char b : bytes) out += kLetters[b % (sizeof kLetters - 1)];
  return out;
}

// ".NAME.RANDOM" in the target's folder: hidden, and never a name the
// viewer's menu would list while it exists.
std::string temporaryNameFor(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name.substr(0, kNameKept) + "." + randomLetters();
}

std::string failure(const std::string& target, const std::string& reason) {
  return "cannot write " + target + ": " + reason;
}

std::string systemReason(int error, const char* otherwise) {
  return error != 0 ? std::strerror(error) : otherwise;
}

extern "C" void onFatalSignal(int signal) {
  removeTemporariesAfterSignal();
  // The handler was reset on entry, so this ends the program by the signal.
  std::raise(signal);
}

void watchFatalSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

// The file a failed stream operation leaves behind is no use; the first
// error seen is the reason given.
std::optional<std::string> finishStream(std::FILE* file, bool written, int error, bool durable) {
  const auto failed = [&] {
    if (written) error = errno;
    written = false;
  };
  written = written && std::ferror(file) == 0;
  // Data still in the stream's buffer or the system's cache is not yet
  // written: a full disk may only show here.
  if (written && std::fflush(file) != 0) failed();
  if (written && durable && ::fsync(fileno(file)) != 0) failed();
  // The stream is closed whatever happened.
  if (std::fclose(file) != 0 && written) failed();
  if (!written) return systemReason(error, "write failed");
  return std::nullopt;
}

// Runs `body` on a stream over `fd` and closes it; the reason on failure.
// An exception from `body` passes, with the stream closed.
std::optional<std::string> runBody(int fd, const std::function<bool(std::FILE*)>& body,
                                   bool durable) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    return systemReason(error, "cannot open a stream");
  }
  errno = 0;
  bool written = false;
  try {
    written = body(file);
  } catch (...) {
    std::fclose(file);
    throw;
  }
  return finishStream(file, written, errno, durable);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

TargetKind targetKind(const std::string& target) {
  struct stat status {};
  // A name that does not lead to anything (yet) is made afresh.
  if (::stat(target.c_str(), &status) != 0) return TargetKind::Replaced;
  if (S_ISREG(status.st_mode)) return TargetKind::Replaced;
  if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) return TargetKind::InPlace;
  // A folder keeps the rename's own reason ("Is a directory").
  if (S_ISDIR(status.st_mode)) return TargetKind::Replaced;
  return TargetKind::Refused;
}

std::optional<std::string> writeInPlace(const std::string& target,
                                        const std::function<bool(std::FILE*)>& body) {
  // No O_CREAT: if the device went away meanwhile, nothing is made instead.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failure(target, std::strerror(errno));
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    ::close(fd);
    return failure(target, "not a regular file");
  }
  if (auto reason = runBody(fd, body, false)) return failure(target, *reason);
  return std::nullopt;
}

Temporary::Temporary(Temporary&& other) noexcept
    : path_(std::exchange(other.path_, {})), slot_(std::exchange(other.slot_, nullptr)) {}

Temporary& Temporary::operator=(Temporary&& other) noexcept {
  if (this != &other) {
    discard();
    path_ = std::exchange(other.path_, {});
    slot_ = std::exchange(other.slot_, nullptr);
  }
  return *this;
}

void Temporary::discard() noexcept {
  if (path_.empty()) return;
  const SignalsHeld held;
  ::unlink(path_.c_str());
  if (slot_ != nullptr) untrack(static_cast<Slot*>(slot_));
  path_.clear();
  slot_ = nullptr;
}

std::optional<std::string> Temporary::renameTo(const std::string& target) {
  const SignalsHeld held;
  if (std::rename(path_.c_str(), target.c_str()) != 0) {
    const int error = errno;
    discard();
    return failure(target, std::strerror(error));
  }
  if (slot_ != nullptr) untrack(static_cast<Slot*>(slot_));
  path_.clear();
  slot_ = nullptr;
  return std::nullopt;
}

std::optional<std::string> Temporary::write(const std::string& target,
                                            const std::function<bool(std::FILE*)>& body,
                                            Temporary& made, mode_t permissions, bool durable) {
  [[maybe_unused]] static const bool watching = (watchFatalSignals(), true);
  made.discard();
  int fd = -1;
  {
    const SignalsHeld held;
    std::string temporary;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
      temporary = temporaryNameFor(target);
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  permissions);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failure(target, std::strerror(errno));
    Slot* slot = track(temporary);
    if (slot == nullptr) {
      ::close(fd);
      ::unlink(temporary.c_str());
      return failure(target, "too many files being written at once");
    }
    made.path_ = temporary;
    made.slot_ = slot;
  }
  std::optional<std::string> reason;
  try {
    reason = runBody(fd, body, durable);
  } catch (...) {
    made.discard();
    throw;
  }
  if (reason) {
    made.discard();
    return failure(target, *reason);
  }
  return std::nullopt;
}

std::optional<std::string> Temporary::keep(const std::string& target, Temporary& kept) {
  kept.discard();
  struct stat status {};
  // A folder is never replaced (the rename fails), so nothing is kept of it.
  if (::lstat(target.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return std::nullopt;
  const SignalsHeld held;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = temporaryNameFor(target);
    if (::link(target.c_str(), name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      // A file system without hard links: the old file is moved aside
      // instead, and is missing only until the new one is renamed in.
      if ((errno != EPERM && errno != EOPNOTSUPP) || ::rename(target.c_str(), name.c_str()) != 0)
        return failure(target, std::string("cannot keep the old file: ") + std::strerror(errno));
    }
    Slot* slot = track(name);
    if (slot == nullptr) {
      ::unlink(name.c_str());
      return failure(target, "too many files being written at once");
    }
    kept.path_ = name;
    kept.slot_ = slot;
    return std::nullopt;
  }
  return failure(target, "cannot keep the old file");
}

std::optional<std::string> writeFileAtomically(const std::string& target,
                                               const std::function<bool(std::FILE*)>& body,
                                               mode_t permissions, bool durable) {
  switch (targetKind(target)) {
    case TargetKind::InPlace:
      return writeInPlace(target, body);
    case TargetKind::Refused:
      return failure(target, "not a regular file");
    case TargetKind::Replaced:
      break;
  }
  Temporary temporary;
  if (auto failed = Temporary::write(target, body, temporary, permissions, durable)) return failed;
  return temporary.renameTo(target);
}

void removeTemporariesAfterSignal() noexcept {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) == kLive) ::unlink(slot.path.data());
  }
  errno = savedErrno;
}

}  // namespace sphera
