// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Spool files: unnamed where the system allows, read and written at known
// places, so the worker processes that share the descriptor never move a
// file position of ours.
#include "snap/spool_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace sphera::snap {

namespace {

std::runtime_error failure(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

std::filesystem::path folderFor(const std::filesystem::path& folder) {
  if (!folder.empty()) return folder;
  const char* base = std::getenv("TMPDIR");
  return base != nullptr && *base != '\0' ? base : "/tmp";
}

}  // namespace

SpoolFile::SpoolFile(const std::filesystem::path& given) {
  const std::filesystem::path folder = folderFor(given);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    std::string name = (folder / ".sphera-snap-XXXXXX").string();
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw failure(folder.string() + ": cannot make a working file in it");
    ::unlink(name.c_str());
  }
}

SpoolFile::~SpoolFile() { ::close(fd_); }

void SpoolFile::writeAt(std::uint64_t offset, std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, bytes.data() + sent, bytes.size() - sent, static_cast<off_t>(offset + sent));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure("cannot write a working file");
    sent += static_cast<std::size_t>(n);
  }
  size_ = std::max<std::uint64_t>(size_, offset + bytes.size());
}

std::uint64_t SpoolFile::append(std::string_view bytes) {
  const std::uint64_t at = size_;
  writeAt(at, bytes);
  return at;
}

std::string SpoolFile::readAt(std::uint64_t offset, std::size_t size) const {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n =
        ::pread(fd_, bytes.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw failure("cannot read a working file");
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

// A row is its length in four bytes, then its bytes.
void SpooledRows::add(std::uint64_t key, std::string_view row) {
  const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(row.size(), UINT32_MAX));
  std::string bytes(sizeof length, '\0');
  std::memcpy(bytes.data(), &length, sizeof length);
  bytes.append(row.substr(0, length));
  places_.push_back({key, file_.append(bytes)});
}

std::string SpooledRows::row(const Place& place) const {
  std::uint32_t length = 0;
  const std::string head = file_.readAt(place.offset, sizeof length);
  if (head.size() != sizeof length) throw std::runtime_error("a working file is cut short");
  std::memcpy(&length, head.data(), sizeof length);
  return file_.readAt(place.offset + sizeof length, length);
}

void SpooledRows::forEach(
    const std::function<void(std::uint64_t key, const std::string& row)>& each) {
  // Rows of one key are rare (a record that ends one input's reading and
  // the next input's first), so their bytes are read only then.
  std::stable_sort(places_.begin(), places_.end(), [&](const Place& a, const Place& b) {
    if (a.key != b.key) return a.key < b.key;
    return row(a) < row(b);
  });
  for (const Place& place : places_) each(place.key, row(place));
}

}  // namespace sphera::snap
