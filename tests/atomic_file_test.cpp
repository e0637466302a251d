// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Files replaced whole: the temporary beside the target, its permissions,
// links, and the clean-up on failure and on a signal.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

#include "test_support.h"

namespace sphera {
namespace {

namespace fs = std::filesystem;
using sphera::testing::TempFolder;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

auto writing(const std::string& text) {
  return [text](std::FILE* file) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  };
}

mode_t permissionsOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override { savedMask_ = ::umask(022); }
  void TearDown() override { ::umask(savedMask_); }

  TempFolder folder_;

 private:
  mode_t savedMask_ = 0;
};

TEST_F(AtomicFile, WritesAHiddenTemporaryBesideTheTargetAndRenamesIt) {
  fs::create_directory("sub");
  folder_.write("sub/OUT.DAT", "old");
  std::set<std::string> whileWriting;
  const auto failure = writeFileAtomically("sub/OUT.DAT", [&](std::FILE* file) {
    whileWriting = namesIn("sub");
    return std::fputs("new", file) >= 0;
  });
  ASSERT_EQ(failure, std::nullopt) << *failure;
  EXPECT_EQ(folder_.read("sub/OUT.DAT"), "new");
  ASSERT_EQ(whileWriting.size(), 2u);
  EXPECT_TRUE(whileWriting.erase("OUT.DAT"));
  EXPECT_TRUE(whileWriting.begin()->starts_with(".OUT.DAT.")) << *whileWriting.begin();
  EXPECT_EQ(namesIn("sub"), std::set<std::string>{"OUT.DAT"});
  // The old file's permissions do not carry over: the new one is made as
  // any new file would be.
  EXPECT_EQ(permissionsOf("sub/OUT.DAT"), 0644u);
}

TEST_F(AtomicFile, TemporaryNamesDifferFromWriteToWrite) {
  std::set<std::string> temporaries;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(writeFileAtomically("A.DAT",
                                  [&](std::FILE*) {
                                    for (const std::string& name : namesIn("."))
                                      if (name != "A.DAT") temporaries.insert(name);
                                    return true;
                                  }),
              std::nullopt);
  }
  EXPECT_EQ(temporaries.size(), 3u);
}

TEST_F(AtomicFile, PermissionsAreTheCallersLessTheUmask) {
  ASSERT_EQ(writeFileAtomically("private", writing("x"), 0600), std::nullopt);
  EXPECT_EQ(permissionsOf("private"), 0600u);
  ::umask(077);
  ASSERT_EQ(writeFileAtomically("masked", writing("x")), std::nullopt);
  EXPECT_EQ(permissionsOf("masked"), 0600u);
}

TEST_F(AtomicFile, ALinkAtTheTargetIsReplacedNotFollowed) {
  folder_.write("elsewhere", "keep");
  fs::create_symlink("elsewhere", "OUT.DAT");
  ASSERT_EQ(writeFileAtomically("OUT.DAT", writing("new")), std::nullopt);
  EXPECT_FALSE(fs::is_symlink("OUT.DAT"));
  EXPECT_EQ(folder_.read("OUT.DAT"), "new");
  EXPECT_EQ(folder_.read("elsewhere"), "keep");
}

// A FIFO (as a device would be) is written into, never replaced by a
// regular file, whether named directly or through a link. The test makes
// its own FIFO: it must never risk a real device.
TEST_F(AtomicFile, AFifoIsWrittenInPlaceAndStaysAFifo) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_symlink("pipe", "link");
  for (const char* target : {"pipe", "link"}) {
    std::string received;
    const pid_t reader = fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
      // Should the FIFO be replaced, nothing ever comes; the reader gives up.
      alarm(10);
      std::FILE* in = std::fopen("pipe", "rb");
      char buffer[64] = {};
      const std::size_t n = in ? std::fread(buffer, 1, sizeof buffer - 1, in) : 0;
      _exit(std::string(buffer, n) == "through the pipe" ? 0 : 1);
    }
    EXPECT_EQ(writeFileAtomically(target, writing("through the pipe")), std::nullopt) << target;
    int status = 0;
    ASSERT_EQ(waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << target;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status("pipe"))) << target;
    EXPECT_TRUE(fs::is_symlink("link")) << target;
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"pipe", "link"})) << target;
  }
}

// A socket can be neither replaced nor written.
TEST_F(AtomicFile, OtherKindsOfFileAreRefused) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(writeFileAtomically("socket", writing("x")), "cannot write socket: not a regular file");
  EXPECT_TRUE(fs::is_socket("socket"));
  ::close(fd);
}

// Every way of failing leaves the old file and nothing else, and says why.
TEST_F(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary) {
  folder_.write("OLD", "old");
  fs::create_directory("FOLDER");
  const struct {
    const char* label;
    const char* target;
    std::function<bool(std::FILE*)> body;
    const char* message;
  } cases[] = {
      {"body gives up", "OLD",
       [](std::FILE* file) { return std::fputs("half", file) >= 0 && false; },
       "cannot write OLD: write failed"},
      // Reading a stream opened for writing sets its error flag.
      {"stream error the body missed", "OLD",
       [](std::FILE* file) {
         std::fputs("half", file);
         std::fgetc(file);
         return true;
       },
       nullptr},
      {"target is a folder", "FOLDER", writing("x"), "cannot write FOLDER: Is a directory"},
      {"no such folder", "missing/OUT", writing("x"),
       "cannot write missing/OUT: No such file or directory"},
  };
  for (const auto& c : cases) {
    const auto failure = writeFileAtomically(c.target, c.body);
    ASSERT_NE(failure, std::nullopt) << c.label;
    if (c.message != nullptr) {
      EXPECT_EQ(*failure, c.message) << c.label;
    }
    EXPECT_TRUE(failure->starts_with(std::string("cannot write ") + c.target + ": ")) << c.label;
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"OLD", "FOLDER"})) << c.label;
    EXPECT_EQ(folder_.read("OLD"), "old") << c.label;
    EXPECT_TRUE(fs::is_empty("FOLDER")) << c.label;
  }
}

TEST_F(AtomicFile, AnExceptionFromTheBodyPassesAndLeavesNoTemporary) {
  EXPECT_THROW(
      writeFileAtomically("OUT", [](std::FILE*) -> bool { throw std::runtime_error("x"); }),
      std::runtime_error);
  EXPECT_TRUE(fs::is_empty("."));
}

extern "C" void removeOnSignal(int) { removeTemporariesAfterSignal(); }

TEST_F(AtomicFile, ASignalHandlerRemovesTheTemporaryOfAWriteInProgress) {
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = removeOnSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  const auto failure = writeFileAtomically("OUT", [](std::FILE* file) {
    std::fputs("partial", file);
    std::raise(SIGUSR1);
    return true;
  });
  sigaction(SIGUSR1, &previous, nullptr);
  // The write cannot finish with its temporary gone, and says so.
  EXPECT_NE(failure, std::nullopt);
  EXPECT_TRUE(fs::is_empty("."));
}

// A program stopped mid-write by a signal it leaves at its default dies of
// that signal, without its temporary; the old file stays.
TEST_F(AtomicFile, FatalSignalsEndTheProgramWithoutItsTemporary) {
  folder_.write("OUT", "old");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      writeFileAtomically("OUT", [signal](std::FILE* file) {
        std::fputs("partial", file);
        std::raise(signal);
        return true;
      });
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
    EXPECT_EQ(namesIn("."), std::set<std::string>{"OUT"}) << strsignal(signal);
    EXPECT_EQ(folder_.read("OUT"), "old");
  }
}

}  // namespace
}  // namespace sphera
