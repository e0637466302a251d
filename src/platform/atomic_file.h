// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a file so that whoever reads it sees either the old file or the
// whole new one, and a failed or interrupted write leaves nothing behind.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace sphera {

// A target that exists and is not a regular file is never replaced: a
// character device or a FIFO (a terminal, a pipe, a null device) is written
// in place, as asked, and anything else (a folder, a block device, a
// socket) is refused with "cannot write TARGET: not a regular file".
//
// Otherwise creates a temporary file beside `target` (a fresh, unpredictable name,
// created exclusively, never through a symbolic link), lets `body` write it,
// flushes it to the disk and renames it over `target`; a link at `target`
// is replaced, not followed. The finished file has `permissions` less the
// umask, as any newly created file would.
//
// `body` returns false when it could not write everything; a stream error
// counts as that too. On any failure the temporary is removed, `target` is
// left as it was, and the result is "cannot write TARGET: REASON".
// Returns nullopt when the file is in place.
//
// `durable` waits for the data to reach the disk before the rename, so a
// crash cannot leave an empty file under the name; a file made afresh at
// every start (the listing) does without, as waiting costs milliseconds.
std::optional<std::string> writeFileAtomically(const std::string& target,
                                               const std::function<bool(std::FILE*)>& body,
                                               mode_t permissions = 0666, bool durable = true);

// A signal that would end the program mid-write must not leave the
// temporary behind. The first write therefore gives SIGINT, SIGTERM, SIGHUP
// and SIGQUIT, where they still have their default action, a handler that
// removes the temporaries and then ends the program by the same signal, as
// it would have ended anyway. Signals a program handles itself (a stop flag
// that lets the write finish) or ignores are left alone.
//
// Removes every temporary that a write in progress still holds; safe to
// call from a signal handler, for programs whose own handlers end them.
void removeTemporariesAfterSignal() noexcept;

// How a target would be written.
enum class TargetKind {
  Replaced,  // missing, a regular file, or a link to one: replaced whole
  InPlace,   // a character device or a FIFO, as it is or behind a link
  Refused,   // a folder, a block device, a socket
};
TargetKind targetKind(const std::string& target);

// Writes `body` into an existing device or FIFO, without creating,
// truncating or replacing anything. Same results as writeFileAtomically.
std::optional<std::string> writeInPlace(const std::string& target,
                                        const std::function<bool(std::FILE*)>& body);

// The pieces of writeFileAtomically, for a caller that writes several
// files as one (all temporaries first, then all the renames).
//
// A temporary holds a name that a signal handler removes. Its destructor
// removes it too, unless it was renamed into place.
class Temporary {
 public:
  Temporary() = default;
  ~Temporary() { discard(); }
  Temporary(Temporary&& other) noexcept;
  Temporary& operator=(Temporary&& other) noexcept;
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  // Writes a new temporary beside `target`, as writeFileAtomically does
  // before its rename.
  static std::optional<std::string> write(const std::string& target,
                                          const std::function<bool(std::FILE*)>& body,
                                          Temporary& made, mode_t permissions = 0666,
                                          bool durable = true);
  // A second name for the file at `target` (a hard link beside it, or where
  // the file system has none, the file itself moved aside), so that the
  // file can be put back after `target` was replaced. Nothing to keep (no
  // file there) is not a failure; `kept` is then empty.
  static std::optional<std::string> keep(const std::string& target, Temporary& kept);

  bool empty() const { return path_.empty(); }
  // Renames the temporary to `target`; it is then no longer a temporary.
  std::optional<std::string> renameTo(const std::string& target);
  void discard() noexcept;

 private:
  std::string path_;
  void* slot_ = nullptr;
};

// While alive, no signal is delivered to this thread: a handler must not
// run between a rename and the forgetting of its temporary.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_{};
};

}  // namespace sphera
