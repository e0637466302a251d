// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// File number 1: a DOS text file of the current folder, read a byte at a
// time through a fixed buffer.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_names.h"
#include "platform/failure.h"
#include "platform/text_value.h"

namespace sphera {
namespace {

constexpr int kEndOfData = -1;
constexpr int kCtrlZ = 0x1A;

}  // namespace

TextFile::~TextFile() { close(); }

void TextFile::open(std::string_view name) {
  if (isOpen()) fail(Fault::FileAlreadyOpen, Site::OpenFile);
  // Only files of the current folder are ever opened, never a path.
  if (!isPlainName(name)) fail(Fault::BadFileName, Site::OpenFile);
  const std::optional<std::string> realName = findDosFile(name);
  if (!realName) fail(Fault::FileNotFound, Site::OpenFile);
  // Non-blocking, so that a fifo put in the file's place cannot hang the
  // open; it is refused below like anything else that is not a plain file.
  const int fd = ::open(realName->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // The file is there but may not be read: DOS had no message for that
    // among the ones this machine shows, and "Path not found" at least tells
    // it apart from a missing file.
    if (errno == EACCES || errno == EPERM) fail(Fault::PathNotFound, Site::OpenFile);
    fail(Fault::FileNotFound, Site::OpenFile);
  }
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    fail(Fault::FileNotFound, Site::OpenFile);
  }
  fd_ = fd;
  position_ = 0;
  filled_ = 0;
  sawEnd_ = false;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  position_ = 0;
  filled_ = 0;
  sawEnd_ = false;
}

int TextFile::peek() {
  if (sawEnd_ || fd_ < 0) return kEndOfData;
  if (position_ == filled_) {
    ssize_t got;
    do {
      got = ::read(fd_, buffer_.data(), buffer_.size());
    } while (got < 0 && errno == EINTR);
    position_ = 0;
    // A read error ends the data like the end of the file does.
    filled_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (filled_ == 0) {
      sawEnd_ = true;
      return kEndOfData;
    }
  }
  const int byte = static_cast<unsigned char>(buffer_[position_]);
  // Ctrl-Z ends the data wherever it stands; what follows it is never read.
  if (byte == kCtrlZ) {
    sawEnd_ = true;
    return kEndOfData;
  }
  return byte;
}

void TextFile::advance() { ++position_; }

bool TextFile::atEnd() { return peek() == kEndOfData; }

std::string TextFile::readLine() {
  if (atEnd()) fail(Fault::InputPastEnd, Site::ReadLine);
  std::string line;
  for (int c = peek(); c != kEndOfData; c = peek()) {
    if (c == '\r') {
      advance();
      if (peek() == '\n') advance();
      break;
    }
    if (line.size() == kLongestLine) break;  // the rest comes back as the next line
    line += static_cast<char>(c);
    advance();
  }
  return line;
}

float TextFile::readNumber() {
  if (atEnd()) fail(Fault::InputPastEnd, Site::ReadNumber);
  const auto endLine = [this] {
    advance();
    if (peek() == '\n') advance();
  };
  // Only blanks come before a number. A tab or a line feed met here is the
  // field's first character: the field then runs to the next separator, so
  // "TAB 5" reads a 0 and then the 5.
  int c = peek();
  while (c == ' ') {
    advance();
    c = peek();
  }
  NumberScanner scanner;
  for (; c != kEndOfData; c = peek()) {
    if (c == ' ') {
      advance();
      while (peek() == ' ') advance();
      if (peek() == ',') {
        advance();
      } else if (peek() == '\r') {
        endLine();
      }
      break;
    }
    if (c == ',') {
      advance();
      break;
    }
    if (c == '\r') {
      endLine();
      break;
    }
    // Everything up to the separator belongs to this number; the scanner
    // passes over tabs and line feeds and keeps the value of what came
    // before any character that is not part of a number.
    scanner.feed(static_cast<char>(c));
    advance();
  }
  return scanner.value();
}

}  // namespace sphera
