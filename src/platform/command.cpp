// The command interpreter: a program named by COMSPEC, or the built-in one
// that knows `DIR pattern > file`.
#include "platform/command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dir_listing.h"
#include "platform/dos_names.h"
#include "platform/failure.h"

extern char** environ;

namespace sphera {
namespace {

constexpr int kTemporaryNameAttempts = 100;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool hasBlank(std::string_view text) { return text.find_first_of(" \t") != std::string_view::npos; }

// Started directly, without a shell, so the command line reaches it as one
// argument exactly as the program wrote it.
void runCommandProcessor(const char* program, std::string_view commandLine) {
  std::string slashC = "/C";
  std::string line(commandLine);
  std::string name = program;
  char* argv[] = {name.data(), slashC.data(), line.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
    fail(Fault::IllegalFunctionCall, Site::RunCommand);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// The listing is written beside its target and renamed over it, so whoever
// reads the target sees either the old listing or the whole new one.
void replaceFile(const std::string& target, const std::string& text) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
    temporary = ".dir-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) fail(Fault::IllegalFunctionCall, Site::WriteListing);
  const bool written = writeAll(fd, text);
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    fail(Fault::IllegalFunctionCall, Site::WriteListing);
  }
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
  const std::string listing =
      directoryListing(pattern, std::filesystem::current_path().string(), listDosFiles("."));
  // DOS names ignore case: an existing "temp.dir" is the file that "TEMP.DIR" replaces.
  replaceFile(findDosFile(target).value_or(std::string(target)), listing);
}

}  // namespace

void runCommand(std::string_view commandLine) {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec != nullptr && *comspec != '\0') {
    runCommandProcessor(comspec, commandLine);
    return;
  }
  // Without COMSPEC the machine's own "\COMMAND.COM" runs the command.
  const std::string_view line = trimmed(commandLine);
  const std::string_view word = line.substr(0, std::min(line.find_first_of(" \t>"), line.size()));
  if (!equalsIgnoringCase(word, "DIR")) fail(Fault::IllegalFunctionCall, Site::RunCommand);
  runDir(line.substr(word.size()));
}

}  // namespace sphera
