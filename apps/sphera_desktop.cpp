// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// sphera-desktop: what the menu entries start. A program started from a
// menu has no folder of molecules of its own, so this gives it one,
// ~/Sphera, filled with the samples the first time, and starts the program
// there in a window. Started from a terminal, the programs themselves are
// unchanged; this launcher is only for the desktop.
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/sphera_desktop_help.h"
#include "platform/text.h"

#ifdef SPHERA_DESKTOP_DIALOGS
#include <SDL.h>
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "Sphera";

void printUsage() { std::fputs(kDesktopHelp, stdout); }

std::string systemError() { return std::strerror(errno); }

// The folder the programs and the samples were installed beside, found from
// this program's own place so that any prefix (and a staged tree) works.
std::optional<fs::path> ownFolder() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.parent_path();
}

std::optional<fs::path> homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home);
  // A session without HOME still has an account with a home.
  const passwd* account = getpwuid(getuid());
  if (account && account->pw_dir && *account->pw_dir) return fs::path(account->pw_dir);
  return std::nullopt;
}

bool readWhole(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

enum class CopyResult { Copied, KeptExisting, Failed };

// Writes `bytes` as `target` unless something of that name is there already:
// the bytes go to an exclusively created temporary first and are then
// linked to the name, which fails rather than replace a file, a folder or a
// link the user put there.
CopyResult copyInto(const fs::path& target, std::string_view bytes, std::string& why) {
  std::string temporary =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    why = systemError();
    return CopyResult::Failed;
  }
  const mode_t mask = umask(0);
  umask(mask);
  bool ok = fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
  if (!ok) why = systemError();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = systemError();
  }
  CopyResult result = CopyResult::Failed;
  if (ok) {
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      result = CopyResult::Copied;
    } else if (errno == EEXIST) {
      result = CopyResult::KeptExisting;
    } else {
      why = systemError();
    }
  }
  ::unlink(temporary.c_str());
  return result;
}

// Started from a menu, standard error goes where nobody looks: a failure is
// also shown in a dialog when there is a display to show it on.
void tell(const std::string& message) {
  const std::string line = "sphera-desktop: " + sphera::shownInMessage(message);
  std::fprintf(stderr, "%s\n", line.c_str());
#ifdef SPHERA_DESKTOP_DIALOGS
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((x && *x) || (wayland && *wayland))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sphera", line.c_str(), nullptr);
#endif
}

// Copies every sample file into `folder`; the reason, if one could not be.
std::optional<std::string> copySamples(const fs::path& samples, const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(samples, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  if (error) return "cannot list the samples in " + samples.string() + ": " + error.message();
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string bytes;
    std::string why;
    if (!readWhole(file, bytes)) return "cannot read the sample " + file.string();
    const fs::path target = folder / file.filename();
    if (copyInto(target, bytes, why) == CopyResult::Failed)
      return "cannot write " + target.string() + ": " + why;
  }
  return std::nullopt;
}

// Makes `folder` with every sample in it, or nothing: the samples go to a
// hidden folder beside it, renamed to its name only once complete (never
// over anything of that name), so a failed start is tried afresh the next
// time instead of leaving a folder that looks finished.
std::optional<std::string> makeFilledFolder(const fs::path& samples, const fs::path& folder) {
  std::string made =
      (folder.parent_path() / ("." + folder.filename().string() + ".XXXXXX")).string();
  if (::mkdtemp(made.data()) == nullptr)
    return "cannot create " + folder.string() + ": " + systemError();
  // mkdtemp makes it private; the folder is the user's as any other.
  const mode_t mask = umask(0);
  umask(mask);
  ::chmod(made.c_str(), 0777 & ~mask);
  std::optional<std::string> failed = copySamples(samples, made);
  if (!failed &&
      ::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, folder.c_str(), RENAME_NOREPLACE) != 0 &&
      errno != EEXIST)
    failed = "cannot create " + folder.string() + ": " + systemError();
  std::error_code ignored;
  if (failed || fs::exists(made, ignored)) fs::remove_all(made, ignored);
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("sphera-desktop %s\n", SPHERA_VERSION);
    return 0;
  }
  if (argc != 2 || (std::strcmp(argv[1], "4") != 0 && std::strcmp(argv[1], "16") != 0)) {
    printUsage();
    return 2;
  }
  const std::string program = std::string("sphera") + argv[1];

  const std::optional<fs::path> bin = ownFolder();
  if (!bin) {
    tell("cannot find the folder it was installed in");
    return 1;
  }
  const std::optional<fs::path> home = homeFolder();
  if (!home) {
    tell("no home folder (HOME is not set)");
    return 1;
  }

  // A half-copied folder would look like a finished one next time, so a
  // signal waits until the copying is over.
  sigset_t blocked;
  sigset_t previous;
  sigemptyset(&blocked);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&blocked, signal);
  sigprocmask(SIG_BLOCK, &blocked, &previous);

  // Only the start that makes the folder fills it: after that it is the
  // user's, and a sample they deleted stays deleted.
  const fs::path folder = *home / kFolderName;
  struct stat existing {};
  if (::lstat(folder.c_str(), &existing) != 0) {
    if (const auto failed = makeFilledFolder(*bin / SPHERA_SAMPLES_FROM_BIN, folder)) {
      tell(*failed);
      return 1;
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);

  if (::chdir(folder.c_str()) != 0) {
    tell("cannot change to " + folder.string() + ": " + systemError());
    return 1;
  }
  // From a menu nothing would read a terminal, so the program must not fall
  // back to headless; a display chosen on purpose in the environment wins.
  setenv("SPHERA_DISPLAY", "window", 0);

  const std::string path = (*bin / program).string();
  char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), arguments);
  tell("cannot start " + path + ": " + systemError());
  return 127;
}
