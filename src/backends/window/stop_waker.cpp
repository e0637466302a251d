// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/stop_waker.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/stop_request.h"

namespace sphera {

// The constructor starts a thread that blocks on a pipe and pushes an SDL event for each byte; the
// destructor unhooks the stop handler, then wakes and joins the thread before closing the pipe.
StopWaker::StopWaker() {
  if (pipe2(fds_.data(), O_CLOEXEC) != 0) return;
  fcntl(fds_[1], F_SETFL, O_NONBLOCK);
  thread_ = std::thread([this] { run(); });
  wakeOnStop(fds_[1]);
}

StopWaker::~StopWaker() {
  wakeOnStop(-1);
  if (thread_.joinable()) {
    // Set before the byte is written, so the read it wakes ends the loop without pushing an event.
    closing_ = true;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(fds_[1], &byte, 1);
    thread_.join();
  }
  for (int fd : fds_) {
    if (fd >= 0) close(fd);
  }
}

void StopWaker::run() {
  char byte = 0;
  while (read(fds_[0], &byte, 1) == 1 && !closing_) {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
  }
}

}  // namespace sphera
