// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The programs on a hostile host: endless key sources, stop signals while a
// command runs or the program waits for keys, outputs that cannot be
// written. Each run is watched live, so a program that hangs fails the test
// instead of stalling it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "test_support.h"

extern char** environ;

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A headless program started in `folder` with standard input from `input`
// and its output in files of `folder`'s parent, so the folder holds only
// what the program itself makes.
class LiveRun {
 public:
  LiveRun(const std::string& program, const fs::path& folder, const std::string& input,
          const std::map<std::string, std::string>& environment = {})
      : out_(folder.parent_path() / (folder.filename().string() + ".out")),
        err_(folder.parent_path() / (folder.filename().string() + ".err")) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      if (entry.starts_with("COMSPEC=") || entry.starts_with("SPHERA_")) continue;
      entries.push_back(entry);
    }
    entries.emplace_back("SPHERA_DISPLAY=headless");
    for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~LiveRun() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(out_, ignored);
    fs::remove(err_, ignored);
  }

  // True once `path` exists, false after `limit`. (Printed text is not
  // watched: it may wait in the program's buffer until the end.)
  static bool appears(const fs::path& path, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  void signal(int number) const { kill(pid_, number); }
  // The exit status, -2 if killed by a signal, -1 if still running after `limit`.
  int status(std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int wstatus = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, &wstatus, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -2;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  std::string out() const { return fileBytes(out_); }
  std::string err() const { return fileBytes(err_); }

 private:
  fs::path out_;
  fs::path err_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

bool running(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

std::vector<std::string> hiddenFiles(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) names.push_back(name);
  }
  return names;
}

constexpr const char* kMenu = "CHOOSE A MOLECULE ( 1 - 1 ) :";

TEST(HostileHost, AnEndlessKeySourceIsTypedAtOnce) {
  // /dev/zero types NULs for ever: the menu must come at once and a stop
  // signal end the session, with the snapshot asked for.
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  LiveRun run(kSphera4, folder.path(), "/dev/zero", {{"SPHERA_SHOT", "end.png"}});
  // The listing is made just before the menu is shown.
  ASSERT_TRUE(LiveRun::appears(folder.path() / "TEMP.DIR")) << run.err();
  std::this_thread::sleep_for(200ms);
  run.signal(SIGTERM);
  EXPECT_EQ(run.status(), 0) << run.err();
  EXPECT_NE(run.out().find(kMenu), std::string::npos);
  EXPECT_TRUE(fs::exists(folder.path() / "end.png"));
  EXPECT_EQ(hiddenFiles(folder.path()), std::vector<std::string>{});
}

TEST(HostileHost, AMistakeFarIntoAKeyScriptEndsTheSessionThereWithItsPlace) {
  // Far beyond what is checked before the start: the menu is answered
  // 5000 times before the bad token is reached.
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  folder.write("keys.txt", std::string(5000, '\n') + "{nope}");
  const ProgramRun run = runHeadless(kSphera4, folder.path(), "", {{"SPHERA_KEYS", "keys.txt"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("Key script keys.txt: bad token \"{nope}\" at line 5001, column 1", 0),
            0U)
      << run.err;
  EXPECT_NE(run.out.find(kMenu), std::string::npos);
}

TEST(HostileHost, AStopSignalWhileWaitingForScriptKeysEndsTheSession) {
  // A pipe nobody writes to: the session waits for keys until told to stop.
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string input = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fds[0]);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    fs::remove(folder.path() / "TEMP.DIR");
    LiveRun run(kSphera16, folder.path(), input);
    ASSERT_TRUE(LiveRun::appears(folder.path() / "TEMP.DIR")) << run.err();
    std::this_thread::sleep_for(200ms);
    run.signal(signal);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_NE(run.out().find(kMenu), std::string::npos);
  }
  close(fds[0]);
  close(fds[1]);
}

TEST(HostileHost, AStopSignalFinishesTheRecordingTheScriptStarted) {
  // The script starts a recording at the menu, then its pipe stays open and
  // silent: the stop comes while the session waits for more of it. A hang-up
  // (the terminal closed) and a quit end it as politely.
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(signal);
    fs::remove(folder.path() / "TEMP.DIR");
    fs::remove(folder.path() / "turn.gif");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string keys = "{record turn.gif}";
    ASSERT_EQ(write(fds[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    const std::string input = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fds[0]);
    LiveRun run(kSphera4, folder.path(), input);
    ASSERT_TRUE(LiveRun::appears(folder.path() / "TEMP.DIR")) << run.err();
    std::this_thread::sleep_for(200ms);
    run.signal(signal);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_EQ(fileBytes(folder.path() / "turn.gif").substr(0, 6), "GIF89a") << run.err();
    EXPECT_EQ(hiddenFiles(folder.path()), std::vector<std::string>{});
    close(fds[0]);
    close(fds[1]);
  }
}

TEST(HostileHost, AStopSignalDuringTheCommandEndsItsProgramToo) {
  TempFolder folder;
  char tools[] = "/tmp/sphera-tools-XXXXXX";
  ASSERT_NE(mkdtemp(tools), nullptr);
  const fs::path pidFile = fs::path(tools) / "pid";
  const struct {
    const char* name;
    const char* body;  // the command interpreter, after it has written its pid
  } cases[] = {
      {"ends on TERM", "sleep 30\n"},
      {"ignores TERM", "trap '' TERM\nwhile :; do :; done\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(pidFile);
    const fs::path script = fs::path(tools) / "command.sh";
    {
      std::ofstream out(script);
      out << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".new'\nmv '" << pidFile.string()
          << ".new' '" << pidFile.string() << "'\n"
          << (std::string_view(c.body).starts_with("sleep") ? "exec " : "") << c.body;
    }
    fs::permissions(script, fs::perms::owner_all);
    LiveRun run(kSphera4, folder.path(), "/dev/null", {{"COMSPEC", script.string()}});
    for (int i = 0; i < 500 && !fs::exists(pidFile); ++i) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(fs::exists(pidFile));
    const pid_t child = std::stoi(fileBytes(pidFile));
    run.signal(SIGTERM);
    EXPECT_EQ(run.status(), 0) << run.err();
    EXPECT_FALSE(running(child));
    if (running(child)) kill(child, SIGKILL);
  }
  fs::remove_all(tools);
}

TEST(HostileHost, OutputsThatCannotBeWrittenEndWithAFailureStatus) {
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  fs::create_directory(folder.path() / "taken.png");
  const struct {
    const char* name;
    const char* keys;
    const char* out;  // where standard output goes
    const char* message;
  } cases[] = {
      {"standard output on a full device", "", "/dev/full", "Cannot write"},
      {"snapshot in the way of a folder", "{shot taken.png}", "", "taken.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run;
    if (*c.out != '\0') {
      // runHeadless gives no say over standard output: the shell does.
      const std::string command = "cd '" + folder.path().string() +
                                  "' && SPHERA_DISPLAY=headless " + kSphera4 + " < /dev/null > " +
                                  c.out + " 2> err.txt";
      const int status = std::system(command.c_str());
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      run.err = folder.read("err.txt");
      fs::remove(folder.path() / "err.txt");
    } else {
      run = runHeadless(kSphera4, folder.path(), c.keys);
    }
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // What the programs print about themselves counts as output too.
  for (const std::string& command :
       {kSphera4 + " --version", kSphera16 + " --help", std::string(MOL2DAT_PATH) + " --help",
        std::string(MOL2DAT_PATH) + " --version"}) {
    SCOPED_TRACE(command);
    const int status = std::system((command + " > /dev/full 2> /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  }
}

}  // namespace
}  // namespace sphera::testing

namespace sphera::testing {
namespace {

struct ConverterRun {
  int status = -1;
  std::string err;
};

// mol2dat in `folder` through the shell, so a case may send standard
// output anywhere.
// `limit` runs in the converter's shell first (a ulimit).
ConverterRun convert(const TempFolder& folder, const std::string& arguments,
                     const std::string& out = "/dev/null", const std::string& limit = "true") {
  const std::string command = "cd '" + folder.path().string() + "' && (" + limit + "; exec " +
                              MOL2DAT_PATH + " " + arguments + ") > " + out + " 2> '" +
                              folder.path().string() + ".err'";
  const int status = std::system(command.c_str());
  ConverterRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = fileBytes(folder.path().string() + ".err");
  fs::remove(folder.path().string() + ".err");
  return run;
}

constexpr const char* kWater = "1\n\nO 0 0 0\n";

TEST(HostileHost, TheConverterRefusesWhatItCannotReadOrMustNotReplace) {
  const struct {
    const char* name;
    std::function<void(const TempFolder&)> setUp;
    const char* arguments;
    int status;
    const char* message;  // a part of standard error
    const char* out = "/dev/null";
  } cases[] = {
      {"a folder as the input",
       [](const TempFolder& f) { fs::create_directory(f.path() / "sub.xyz"); }, "sub.xyz", 1,
       "mol2dat: cannot read sub.xyz: Is a directory\n"},
      {"an input beyond the size limit",
       [](const TempFolder& f) {
         f.write("huge.xyz", "");
         fs::resize_file(f.path() / "huge.xyz", (std::uintmax_t{256} << 20) + 1);
       },
       "huge.xyz -o HUGE.DAT", 1, "mol2dat: cannot read huge.xyz: larger than 256 MiB\n"},
      {"a symbolic link to the input",
       [](const TempFolder& f) {
         f.write("a.xyz", kWater);
         fs::create_symlink("a.xyz", f.path() / "LINK.DAT");
       },
       "a.xyz -o LINK.DAT", 1, "mol2dat: LINK.DAT: is the input file"},
      {"a read-only output",
       [](const TempFolder& f) {
         f.write("a.xyz", kWater);
         f.write("KEPT.DAT", "kept");
         fs::permissions(f.path() / "KEPT.DAT", fs::perms::owner_read);
       },
       "a.xyz -o KEPT.DAT", 1, "mol2dat: KEPT.DAT: is read-only; not replaced"},
      {"standard output on a full device", [](const TempFolder& f) { f.write("a.xyz", kWater); },
       "a.xyz -o A.DAT", 1, "mol2dat: cannot write to standard output\n", "/dev/full"},
      {"control bytes and a byte-order mark quoted",
       [](const TempFolder& f) {
         f.write("b.xyz",
                 "\xEF\xBB\xBF"
                 "1\n\n\x1B[2JO 0 0 0\n");
       },
       "b.xyz", 1, "mol2dat: b.xyz:1: bad atom count '\\xEF\\xBB\\xBF1'\n"},
      {"a line of any length quoted short",
       [](const TempFolder& f) { f.write("d.xyz", std::string(1 << 20, '7') + "x\n"); }, "d.xyz", 1,
       "mol2dat: d.xyz:1: bad atom count '7777777777777777777777777777777777777777...'\n"},
      {"an escape sequence quoted",
       [](const TempFolder& f) { f.write("c.xyz", "1\n\n\x1B[2JO 0 0 0\n"); }, "c.xyz", 1,
       "mol2dat: c.xyz:3: unknown element '\\x1B[2JO'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    c.setUp(folder);
    const ConverterRun run = convert(folder, c.arguments, c.out);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
  }
}

TEST(HostileHost, TheConverterSaysSoWhenMemoryRunsOut) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
  // Within the size limit, but beyond what the process may allocate.
  TempFolder folder;
  folder.write("big.xyz", "");
  fs::resize_file(folder.path() / "big.xyz", std::uintmax_t{200} << 20);
  const ConverterRun run = convert(folder, "big.xyz -o BIG.DAT", "/dev/null", "ulimit -v 120000");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mol2dat: big.xyz: not enough memory to convert it\n");
}

TEST(HostileHost, TheConverterReplacesAReadOnlyOutputOnlyWhenForced) {
  TempFolder folder;
  folder.write("a.xyz", kWater);
  folder.write("KEPT.DAT", "kept");
  fs::permissions(folder.path() / "KEPT.DAT", fs::perms::owner_read);
  EXPECT_EQ(convert(folder, "a.xyz -o KEPT.DAT").status, 1);
  EXPECT_EQ(folder.read("KEPT.DAT"), "kept");
  EXPECT_EQ(convert(folder, "a.xyz -o KEPT.DAT --force").status, 0);
  EXPECT_EQ(folder.read("KEPT.DAT"), "12 0.0000 0.0000 0.0000 1.52\r\n");
  // The input stays out of reach even then.
  EXPECT_EQ(convert(folder, "a.xyz -o ./a.xyz --force").status, 1);
  EXPECT_EQ(folder.read("a.xyz"), kWater);
}

}  // namespace
}  // namespace sphera::testing

namespace sphera::testing {
namespace {

TEST(HostileHost, AnUnreadableOrRemovedFolderSaysSo) {
  TempFolder parent;
  const struct {
    const char* name;
    const char* prepare;  // shell commands run in the new folder "d"
    const char* message;
    bool needsPermissions;
  } cases[] = {
      {"removed under the program", "rmdir \"$PWD\"",
       "Cannot list the current folder: No such file or directory\n", false},
      {"not readable", "chmod 300 .", "Cannot list the folder ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && geteuid() == 0) continue;  // root lists anything
    fs::create_directory(parent.path() / "d");
    const std::string command = "cd '" + parent.path().string() + "/d' && " + c.prepare +
                                " && SPHERA_DISPLAY=headless " + kSphera4 +
                                " < /dev/null > ../out.txt 2> ../err.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    const std::string err = parent.read("err.txt");
    EXPECT_EQ(err.rfind(c.message, 0), 0U) << err;
    EXPECT_NE(err.find("Path not found in module SPHERA4  at address 5000:0020"), std::string::npos)
        << err;
    EXPECT_EQ(err.find("File not found"), std::string::npos) << err;
    EXPECT_EQ(parent.read("out.txt").find("File not found"), std::string::npos);
    if (fs::exists(parent.path() / "d")) {
      fs::permissions(parent.path() / "d", fs::perms::owner_all);
      fs::remove_all(parent.path() / "d");
    }
  }
}

TEST(HostileHost, ControlBytesInTheFolderNameAreShownAsCodesInTheListing) {
  TempFolder parent;
  const fs::path folder = parent.path() / "mol\x01\x1B[2Jecules";
  fs::create_directory(folder);
  const ProgramRun run = runHeadless(kSphera4, folder, "");
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string listing = fileBytes(folder / "TEMP.DIR");
  EXPECT_NE(listing.find("mol\\x01\\x1B[2Jecules\r\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find('\x1B'), std::string::npos);
}

}  // namespace
}  // namespace sphera::testing
