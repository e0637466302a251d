// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The files one run writes, checked together before anything is made and
// written all or none: every temporary first, then the renames, and a
// failed rename puts back what the earlier ones replaced.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sphera {

// Why an output is refused, for each program to word its own way.
enum class OutputRefusal {
  NoFolder,      // the folder it would go in does not exist
  IsFolder,      // it names a folder
  NotAFile,      // a block device, a socket: neither replaced nor written
  IsInput,       // it is the input, under this name or another
  ReadOnly,      // an existing read-only file, and no force
  Twice,         // another output of the run is the same file
  CannotWriteIn  // the folder does not let us make a file; `error` says why
};

struct OutputProblem {
  OutputRefusal refusal;
  int error = 0;  // errno, for CannotWriteIn
};

class OutputSet {
 public:
  // `input`, if not empty, is never an output; `force` lets a read-only
  // file be replaced.
  explicit OutputSet(std::string input = {}, bool force = false);

  // Adds `target` unless one of the refusals applies.
  std::optional<OutputProblem> add(const std::string& target);

  // Writes output i (in the order added) with bodies[i]. Returns nullopt
  // when every output is in place; otherwise "cannot write TARGET: REASON"
  // for the first that failed, and every file is as it was before. A
  // device or FIFO is written last, in place, and cannot be taken back.
  std::optional<std::string> writeAll(const std::vector<std::function<bool(std::FILE*)>>& bodies,
                                      mode_t permissions = 0666) const;

 private:
  struct Entry {
    std::string target;
    bool inPlace = false;
    dev_t device = 0;  // of the folder, or of a device or FIFO written in place
    ino_t inode = 0;
    std::string name;  // in the folder; empty for one written in place
  };
  std::string input_;
  bool force_ = false;
  std::vector<Entry> entries_;
};

}  // namespace sphera
