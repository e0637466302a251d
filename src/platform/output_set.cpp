// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Outputs are told apart by the folder they go in (its device and inode)
// and their name in it, since a file is replaced, not followed: "a/../b/x"
// and "b/x" are one output, a link and the file it points to are two.
#include "platform/output_set.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/atomic_file.h"

namespace sphera {
namespace {

std::pair<std::string, std::string> folderAndName(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return {".", target};
  return {slash == 0 ? "/" : target.substr(0, slash), target.substr(slash + 1)};
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

OutputSet::OutputSet(std::string input, bool force) : input_(std::move(input)), force_(force) {}

std::optional<OutputProblem> OutputSet::add(const std::string& target) {
  const auto [folder, name] = folderAndName(target);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode))
    return OutputProblem{OutputRefusal::NoFolder};
  if (name.empty() || name == "." || name == "..") return OutputProblem{OutputRefusal::IsFolder};
  struct stat status {};
  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (exists && S_ISDIR(status.st_mode)) return OutputProblem{OutputRefusal::IsFolder};
  struct stat inputStatus {};
  if (exists && !input_.empty() && ::stat(input_.c_str(), &inputStatus) == 0 &&
      sameFile(status, inputStatus))
    return OutputProblem{OutputRefusal::IsInput};

  Entry entry;
  entry.target = target;
  switch (targetKind(target)) {
    case TargetKind::Refused:
      return OutputProblem{OutputRefusal::NotAFile};
    case TargetKind::InPlace:
      entry.inPlace = true;
      entry.device = status.st_dev;
      entry.inode = status.st_ino;
      break;
    case TargetKind::Replaced:
      entry.device = folderStatus.st_dev;
      entry.inode = folderStatus.st_ino;
      entry.name = name;
      if (::access(folder.c_str(), W_OK) != 0)
        return OutputProblem{OutputRefusal::CannotWriteIn, errno};
      // A read-only file says its owner wants it kept.
      struct stat own {};
      if (!force_ && ::lstat(target.c_str(), &own) == 0 && S_ISREG(own.st_mode) &&
          ((own.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0))
        return OutputProblem{OutputRefusal::ReadOnly};
      break;
  }
  for (const Entry& other : entries_) {
    if (other.inPlace == entry.inPlace && other.device == entry.device &&
        other.inode == entry.inode && other.name == entry.name)
      return OutputProblem{OutputRefusal::Twice};
  }
  entries_.push_back(std::move(entry));
  return std::nullopt;
}

std::optional<std::string> OutputSet::writeAll(
    const std::vector<std::function<bool(std::FILE*)>>& bodies, mode_t permissions) const {
  const std::size_t count = entries_.size();
  std::vector<Temporary> made(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].inPlace) continue;
    if (auto failed = Temporary::write(entries_[i].target, bodies[i], made[i], permissions))
      return failed;
  }
  // What each rename replaced, kept under a second name until all are done.
  std::vector<Temporary> kept(count);
  std::vector<bool> renamed(count, false);
  const auto takeBack = [&] {
    const SignalsHeld held;
    for (std::size_t i = 0; i < count; ++i) {
      if (!renamed[i]) continue;
      if (kept[i].empty())
        ::unlink(entries_[i].target.c_str());
      else
        (void)kept[i].renameTo(entries_[i].target);
    }
  };
  {
    const SignalsHeld held;
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].inPlace) continue;
      std::optional<std::string> failed = Temporary::keep(entries_[i].target, kept[i]);
      if (!failed) failed = made[i].renameTo(entries_[i].target);
      if (failed) {
        // An old file moved aside (not linked) goes back where it was.
        struct stat there {};
        if (!kept[i].empty() && ::lstat(entries_[i].target.c_str(), &there) != 0)
          (void)kept[i].renameTo(entries_[i].target);
        takeBack();
        return failed;
      }
      renamed[i] = true;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!entries_[i].inPlace) continue;
    if (auto failed = writeInPlace(entries_[i].target, bodies[i])) {
      takeBack();
      return failed;
    }
  }
  return std::nullopt;
}

}  // namespace sphera
