// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The command interpreter: a program named by COMSPEC, or the built-in one
// that knows `DIR pattern > file`.
#include "platform/command.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/dir_listing.h"
#include "platform/dos_names.h"
#include "platform/failure.h"
#include "platform/host.h"
#include "platform/text.h"

namespace sphera {
namespace {

bool hasBlank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

// Started directly, without a shell, so the command line reaches it as one
// argument exactly as the program wrote it.
void runCommandProcessor(const char* program, std::string_view commandLine) {
  switch (host::runProgram(program, {"/C", std::string(commandLine)})) {
    case host::Run::Ended:
      return;
    case host::Run::CannotStart:
      fail(Fault::IllegalFunctionCall, Site::RunCommand);
    case host::Run::Stopped:
      throw ProgramEnd{};
  }
}

// The listing replaces its target whole, so whoever reads the target sees
// either the old listing or the new one; the old machine's error for a
// listing it cannot write is all the program hears of the reason.
void replaceFile(const std::string& target, const std::string& text) {
  // The listing is the program's own file, read back at once: written into
  // a FIFO it would wait for a reader for ever, into a device it would be
  // lost, so anything but a regular file there is a listing not written.
  if (targetKind(target) != TargetKind::Replaced) {
    std::fprintf(stderr, "Cannot write %s: not a regular file\n", shownInMessage(target).c_str());
    fail(Fault::IllegalFunctionCall, Site::WriteListing);
  }
  const auto failure = writeFileAtomically(
      target,
      [&](std::FILE* file) {
        return std::fwrite(text.data(), 1, text.size(), file) == text.size();
      },
      0666, /*durable=*/false);
  if (failure) fail(Fault::IllegalFunctionCall, Site::WriteListing);
}

// The current folder's path, once it is known that its names can be read.
// A folder that cannot be would list as empty, "File not found", and then
// fail on the listing's own file; the user hears the real reason instead.
std::string readableFolder() {
  std::array<char, PATH_MAX> path{};
  if (getcwd(path.data(), path.size()) == nullptr) {
    std::fprintf(stderr, "Cannot list the current folder: %s\n", std::strerror(errno));
    fail(Fault::PathNotFound, Site::DirCommand);
  }
  if (!host::regularFiles(".")) {
    std::fprintf(stderr, "Cannot list the folder %s: %s\n", shownInMessage(path.data()).c_str(),
                 std::strerror(errno));
    fail(Fault::PathNotFound, Site::DirCommand);
  }
  return path.data();
}

void runDir(std::string_view arguments) {
  const std::size_t arrow = arguments.find('>');
  if (arrow == std::string_view::npos) fail(Fault::IllegalFunctionCall, Site::DirCommand);
  std::string_view pattern = trimmed(arguments.substr(0, arrow));
  const std::string_view target = trimmed(arguments.substr(arrow + 1));
  // One pattern and one file: appending (">>"), several names or none are
  // beyond this interpreter.
  if (target.empty() || hasBlank(pattern) || hasBlank(target) || target.find('>') != target.npos) {
    fail(Fault::IllegalFunctionCall, Site::DirCommand);
  }
  if (pattern.empty()) pattern = "*.*";
  const bool patternPlain = pattern.find_first_of("/\\:") == std::string_view::npos &&
                            pattern != "." && pattern.find("..") == std::string_view::npos;
  if (!patternPlain || !isPlainName(target)) fail(Fault::BadFileName, Site::DirCommand);

  // The folder is read before the temporary file exists, so it is never listed.
  const std::string listing = directoryListing(pattern, readableFolder(), listCurrentFolder());
  // DOS names ignore case: an existing "temp.dir" is the file that "TEMP.DIR" replaces.
  replaceFile(findDosFile(target).value_or(std::string(target)), listing);
}

}  // namespace

void runCommand(std::string_view commandLine) {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec != nullptr && *comspec != '\0') {
    runCommandProcessor(comspec, commandLine);
    // Whatever it listed was listed as the folder stands now.
    forgetDosNames();
    return;
  }
  // Without COMSPEC the machine's own "\COMMAND.COM" runs the command.
  const std::string_view line = trimmed(commandLine);
  const std::string_view word = line.substr(0, std::min(line.find_first_of(" \t>"), line.size()));
  if (!equalsIgnoringCase(word, "DIR")) fail(Fault::IllegalFunctionCall, Site::RunCommand);
  runDir(line.substr(word.size()));
}

}  // namespace sphera
