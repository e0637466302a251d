// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a file so that whoever reads it sees either the old file or the
// whole new one, and a failed or interrupted write leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace sphera {

// Creates a temporary file beside `target` (a fresh, unpredictable name,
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

}  // namespace sphera
