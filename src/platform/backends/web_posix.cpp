// What the WebAssembly C library leaves out: starting another program and
// waiting on several descriptors. Neither can be done there, so both fail
// the way a system without them would, and the callers' own failure paths
// (a COMSPEC that cannot be started, a terminal that cannot be read) apply.
#include <poll.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>

extern "C" {

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                 char* const[], char* const[]) {
  return ENOSYS;
}

int ppoll(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*) {
  errno = ENOSYS;
  return -1;
}
}
