// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The stop flag behind SIGTERM, SIGINT, SIGHUP and SIGQUIT.
#include "platform/stop_request.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace sphera {
namespace {

volatile std::sig_atomic_t stopFlag = 0;
volatile std::sig_atomic_t wakeFd = -1;

extern "C" void onStopSignal(int) {
  stopFlag = 1;
  const int fd = wakeFd;
  if (fd >= 0) {
    const char byte = 1;
    // Nothing to do if the pipe is full: a wake-up is already waiting.
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
  }
}

void watch(int signal) {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking call returns at once and sees the flag.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void addStopSignals(sigset_t& set) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaddset(&set, signal);
}

void watchStopSignals(bool interrupt) {
  watch(SIGTERM);
  watch(SIGHUP);
  watch(SIGQUIT);
  if (interrupt) watch(SIGINT);
}

bool stopRequested() { return stopFlag != 0; }

void wakeOnStop(int fd) { wakeFd = fd; }

}  // namespace sphera
