// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Work spread over child processes: each job runs in a process of its own,
// forked with the data it needs already in its memory, so a job that
// crashes or runs out of memory fails alone and the run goes on.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>

namespace sphera::snap {

struct JobResult {
  bool ok = false;
  std::string text;  // what it made, or why it failed
};

// Told of each job that ended, by the number it was started with.
using JobDone = std::function<void(std::size_t job, const JobResult& result)>;

class WorkerPool {
 public:
  WorkerPool(int workers, JobDone done);
  // Ends what still runs (SIGTERM) and waits for it.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs `work` in a child process, first waiting for a free worker. The
  // child never returns from here.
  void run(std::size_t job, const std::function<JobResult()>& work);
  // Waits for every job started.
  void finish();
  // Sends SIGTERM to every job still running.
  void stopAll();
  std::size_t running() const { return running_.size(); }

 private:
  struct Running {
    std::size_t job;
    int pipe;
  };
  void reapOne();

  int workers_;
  JobDone done_;
  std::map<pid_t, Running> running_;
};

// The cores this process may run on.
int availableCores();

}  // namespace sphera::snap
