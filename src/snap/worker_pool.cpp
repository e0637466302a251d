// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Forked workers, each reporting one line through a pipe of its own.
#include "snap/worker_pool.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <stdexcept>

namespace sphera::snap {

namespace {

// A reason this long says all there is to say; the rest is cut so that the
// child's report always fits the pipe and the child never waits on it.
constexpr std::size_t kLongestReport = 4000;

// `write` may take only part of the text, so the loop goes on from `sent`. Any error but an
// interrupted call ends it quietly.
void writeAll(int fd, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = ::write(fd, text.data() + sent, text.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// Reads until end of file, which comes once no process holds the write end; that is why `run`
// closes the parent's copy right after the fork.
std::string readAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Every exception is turned into a report here, so none unwinds into the stack frames copied from
// the parent.
[[noreturn]] void runChild(int pipe, const std::function<JobResult()>& work) {
  JobResult result;
  try {
    result = work();
  } catch (const std::bad_alloc&) {
    result = {false, "not enough memory"};
  } catch (const std::exception& error) {
    result = {false, error.what()};
  } catch (...) {
    result = {false, "failed"};
  }
  // The leading digit keeps a report non-empty even when the text is empty, so an empty pipe can
  // only mean that nothing was reported. A failure "failed" travels as "1failed".
  std::string report = (result.ok ? "0" : "1") + result.text;
  if (report.size() > kLongestReport) report.resize(kLongestReport);
  writeAll(pipe, report);
  // Nothing of the parent's (buffers, temporary files, destructors) is the
  // child's to flush or remove.
  ::_exit(0);
}

std::string endedBy(int status) {
  if (WIFSIGNALED(status)) {
    return std::string("the drawing ended on signal ") + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  }
  return "the drawing ended with status " + std::to_string(WEXITSTATUS(status)) + " and no report";
}

}  // namespace

// The affinity mask comes first because it may allow fewer cores than are online. The result is at
// least 1.
int availableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

// `workers` must be at least 1: with 0, `run` finds even an empty pool full and never reaches the
// fork.
WorkerPool::WorkerPool(int workers, JobDone done) : workers_(workers), done_(std::move(done)) {}

// Jobs ended here are reaped without a call to `done_`, and their reports are dropped.
WorkerPool::~WorkerPool() {
  stopAll();
  for (const auto& [pid, running] : running_) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ::close(running.pipe);
  }
}

void WorkerPool::run(std::size_t job, const std::function<JobResult()>& work) {
  while (static_cast<int>(running_.size()) >= workers_) reapOne();
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(errno));
  }
  // What the parent has buffered must not be written twice.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    // Saved first, since `close` may change `errno`.
    const int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    throw std::runtime_error(std::string("cannot start a worker: ") + std::strerror(error));
  }
  if (pid == 0) {
    ::close(ends[0]);
    runChild(ends[1], work);
  }
  ::close(ends[1]);
  running_[pid] = {job, ends[0]};
}

// Waiting before reading works because a report fits in the pipe and stays there after its writer
// has gone.
void WorkerPool::reapOne() {
  int status = 0;
  pid_t pid = -1;
  for (;;) {
    pid = ::waitpid(-1, &status, 0);
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) throw std::runtime_error(std::string("waiting for a worker: ") + strerror(errno));
    if (running_.contains(pid)) break;
  }
  // Copied and erased before `done_` is called, so the callback already finds the slot free.
  const Running ended = running_.at(pid);
  running_.erase(pid);
  const std::string report = readAll(ended.pipe);
  ::close(ended.pipe);
  JobResult result;
  if (report.empty()) {
    result = {false, endedBy(status)};
  } else {
    result = {report[0] == '0', report.substr(1)};
  }
  done_(ended.job, result);
}

// Results arrive in the order the jobs end, not the order they were started.
void WorkerPool::finish() {
  while (!running_.empty()) reapOne();
}

// Entries stay in `running_` until reaped, so each pid still belongs to its child.
void WorkerPool::stopAll() {
  for (const auto& [pid, running] : running_) ::kill(pid, SIGTERM);
}

}  // namespace sphera::snap
