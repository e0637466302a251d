// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the WebAssembly C library leaves out: starting another program and
// waiting on several descriptors. Neither can be done there, so both fail
// the way a system without them would, and the callers' own failure paths
// (a COMSPEC that cannot be started, a terminal that cannot be read) apply.
// Its getrandom is declared but missing; getentropy draws on the same
// source (the browser's or node's cryptographic randomness).
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>

extern "C" {

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}

// The library's own poll fails on the host files node gives the programs;
// those are read synchronously, so each is ready for what is asked of it.
int poll(struct pollfd* fds, nfds_t count, int) {
  for (nfds_t i = 0; i < count; ++i)
    fds[i].revents = static_cast<short>(fds[i].events & (POLLIN | POLLOUT));
  return static_cast<int>(count);
}

int ppoll(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*) {
  errno = ENOSYS;
  return -1;
}

ssize_t getrandom(void* buffer, size_t size, unsigned) {
  // getentropy gives at most 256 bytes a call.
  if (size > 256) size = 256;
  if (getentropy(buffer, size) != 0) return -1;
  return static_cast<ssize_t>(size);
}
}
