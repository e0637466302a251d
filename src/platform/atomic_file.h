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
std::optional<std::string> writeFileAtomically(const std::string& target,
                                               const std::function<bool(std::FILE*)>& body,
                                               mode_t permissions = 0666);

// Removes every temporary that a write in progress still holds. Safe to call
// from a signal handler, which is the point: a program about to die of a
// signal calls it so that no temporary outlives it.
void removeTemporariesAfterSignal() noexcept;

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the
// temporaries and then end the program by the same signal, as it would have
// ended without them. For programs that have no handlers of their own.
void removeTemporariesOnFatalSignals();

}  // namespace sphera
