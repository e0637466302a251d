// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The host services on Linux: waiting for input, starting a program,
// listing a folder, random bytes.
#include "platform/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "test_support.h"

namespace sphera {
namespace {

// Checks the host functions against real pipes, processes and files. The pipe test goes from empty
// to holding a byte to closed at the writing end, and each state depends on the step before. The
// folder tests use relative paths, so they need the TempFolder to be the working directory and to
// stay alive until the end.
TEST(Host, AWaitEndsWithInputItsEndOrItsTimeout) {
  std::array<int, 2> fds{};
  ASSERT_EQ(pipe(fds.data()), 0);
  EXPECT_FALSE(host::readableNow(fds[0]));
  EXPECT_EQ(host::waitReadable(fds[0], 20), host::Wait::TimedOut);
  ASSERT_EQ(write(fds[1], "k", 1), 1);
  EXPECT_TRUE(host::readableNow(fds[0]));
  EXPECT_EQ(host::waitReadable(fds[0], 0), host::Wait::Ready);
  char byte = 0;
  ASSERT_EQ(read(fds[0], &byte, 1), 1);
  close(fds[1]);
  EXPECT_EQ(host::waitReadable(fds[0]), host::Wait::Ready) << "the end is something to read";
  close(fds[0]);
}

TEST(Host, AProgramRunsToItsEndOrCannotStart) {
  const testing::TempFolder folder;
  EXPECT_EQ(host::runProgram("sh", {"-c", "echo ran > out"}), host::Run::Ended);
  EXPECT_EQ(folder.read("out"), "ran\n") << "waited for";
  EXPECT_EQ(host::runProgram("no-such-program-here", {}), host::Run::CannotStart);
}

TEST(Host, AFolderListsItsRegularFilesOnly) {
  const testing::TempFolder folder;
  folder.write("A.DAT", "12345");
  // The folder and the dangling link are also named .DAT, so they can be left out only by their
  // type.
  std::filesystem::create_directory(folder.path() / "SUB.DAT");
  std::filesystem::create_symlink("missing", folder.path() / "LINK.DAT");
  const auto files = host::regularFiles(".");
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 1U);
  EXPECT_EQ(files->front().name, "A.DAT");
  EXPECT_EQ(files->front().sizeBytes, 5U);
  EXPECT_FALSE(host::regularFiles("no-such-folder"));

  std::array<unsigned char, 64> bytes{};
  ASSERT_TRUE(host::randomBytes(bytes));
  // The array starts zeroed, so a call that reports success without filling it fails here. All 64
  // random bytes being zero has a chance of 1 in 2^512.
  EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b != 0; }));
}

}  // namespace
}  // namespace sphera
