// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// File number 1: opening by DOS name, lines, numbers and the end of data.
#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "test_support.h"

namespace sphera {
namespace {

using testing::failureOf;
using testing::TempFolder;

// Checks how TextFile turns the raw bytes of a file into numbers and lines, and which failures it
// raises. Each test gets its own fixture, whose temporary folder is the current one, so files are
// written there and opened by bare name. The helpers put the given bytes in DATA.DAT, replacing
// what it held, and open it. One TextFile serves a whole test and refuses a second open, so a pass
// that opened a file must close it before the next.
class TextFileTest : public ::testing::Test {
 protected:
  // Opens a file holding `bytes`.
  TextFile& withFile(std::string_view bytes) {
    folder_.write("DATA.DAT", bytes);
    file_.open("DATA.DAT");
    return file_;
  }
  // Every number of a file holding `bytes`, read until its end.
  std::vector<float> numbersOf(std::string_view bytes) {
    withFile(bytes);
    std::vector<float> numbers;
    while (!file_.atEnd()) numbers.push_back(file_.readNumber());
    file_.close();
    return numbers;
  }
  // Declared first so that file_ is destroyed before the folder is removed.
  TempFolder folder_;
  TextFile file_;
};

TEST_F(TextFileTest, ReadsNumbersByTheFileRule) {
  // Inside a number a tab or LF is dropped, so "3\t4" is 34 and the 2 and 3 around a lone LF join
  // as 23; a blank, comma or CR ends it. A comma directly before the line end leaves an empty
  // field, hence the 0 in {1, 0, 2}.
  const struct {
    const char* bytes;
    std::vector<float> numbers;
  } cases[] = {
      {"1 2 3\r\n", {1, 2, 3}},
      {"1,2\r\n", {1, 2}},
      {"1 , 2\r\n", {1, 2}},
      {"3\t4\r\n", {34}},
      {"1 2\r\n\r\n3\r\n", {1, 2, 0, 3}},     // an empty line is a 0
      {"  1   2   \r\n", {1, 2}},             // trailing blanks change nothing
      {"1 2\r\n\x1A", {1, 2}},                // nor does a final Ctrl-Z
      {"1 2\x1A 3 4\r\n", {1, 2}},            // Ctrl-Z ends the data where it stands
      {"1 2\n3 4\n", {1, 23, 4}},             // LF alone merges the lines
      {"1 2 3\r\n4 5\r\n", {1, 2, 3, 4, 5}},  // a record split over two lines
      {"1.5e1 -2 .25\r\n", {15, -2, 0.25F}},
      {"7", {7}},               // no line end at all
      {"12ab 5\r\n", {12, 5}},  // leftovers go with their number
      {"1,\r\n2\r\n", {1, 0, 2}},
      // Only blanks are skipped before a number: a tab or a LF there starts
      // a field that ends at the next blank.
      {"\t 5 6\r\n", {0, 5, 6}},
      {"5 \n 6\r\n", {5, 0, 6}},
      {"\t5 6\r\n", {5, 6}},
      {"5,\n6\r\n", {5, 6}},
  };
  for (const auto& c : cases) EXPECT_EQ(numbersOf(c.bytes), c.numbers) << '"' << c.bytes << '"';
}

// After the 2 the empty line is still unread, so atEnd is false and one more read gives 0. Only
// then is the end reached, and both kinds of read raise the same failure.
TEST_F(TextFileTest, OneMoreEmptyLineIsAZeroAndThenThePastEnd) {
  withFile("1 2\r\n\r\n");
  EXPECT_EQ(file_.readNumber(), 1.0F);
  EXPECT_EQ(file_.readNumber(), 2.0F);
  EXPECT_FALSE(file_.atEnd());
  EXPECT_EQ(file_.readNumber(), 0.0F);
  EXPECT_TRUE(file_.atEnd());
  EXPECT_EQ(failureOf([&] { file_.readNumber(); }), "Input past end of file");
  EXPECT_EQ(failureOf([&] { file_.readLine(); }), "Input past end of file");
}

TEST_F(TextFileTest, ANumberTooLargeOverflows) {
  withFile("1e39\r\n");
  EXPECT_EQ(failureOf([&] { file_.readNumber(); }), "Overflow");
}

TEST_F(TextFileTest, ReadsLinesUpToCarriageReturn) {
  // A line is handed out in pieces of at most 255 characters, so 600 come back as 255, 255 and 90.
  // Exactly 255 followed by CR LF must give one line, with no empty one after it.
  const std::string longLine(600, 'x');
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\nb\r\n", {"a\nb"}},
      {"last\x1Aignored\r\n", {"last"}},
      {longLine + "\r\nend\r\n",
       {longLine.substr(0, 255), longLine.substr(255, 255), longLine.substr(510), "end"}},
      {std::string(255, 'y') + "\r\n", {std::string(255, 'y')}},
  };
  for (const auto& c : cases) {
    withFile(c.bytes);
    std::vector<std::string> lines;
    while (!file_.atEnd()) lines.push_back(file_.readLine());
    file_.close();
    EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 40);
  }
}

TEST_F(TextFileTest, EmptyFileAndCtrlZAtOnceAreAtTheirEnd) {
  // The third text is written in two pieces because a hex escape takes in every hex digit after
  // it: joined up, the 1 would become part of the escape.
  for (const char* bytes : {"", "\x1A",
                            "\x1A"
                            "1 2 3"}) {
    EXPECT_TRUE(withFile(bytes).atEnd());
    EXPECT_EQ(failureOf([&] { file_.readLine(); }), "Input past end of file");
    file_.close();
  }
}

TEST_F(TextFileTest, ReadsALargeFileThroughItsBuffer) {
  std::string bytes;
  // The five numbers add up to exactly 10 and are exact in binary, so no rounding can hide a lost
  // or damaged number. At 22 bytes a record the loop stops at 454546 records, 10000012 bytes.
  const std::string record = "6 1.25 -2.5 3.75 1.5\r\n";
  while (bytes.size() < 10'000'000) bytes += record;
  const std::size_t records = bytes.size() / record.size();
  withFile(bytes);
  std::size_t read = 0;
  double sum = 0;
  while (!file_.atEnd()) {
    for (int i = 0; i < 5; ++i) sum += file_.readNumber();
    ++read;
  }
  EXPECT_EQ(read, records);
  EXPECT_DOUBLE_EQ(sum, 10.0 * static_cast<double>(records));
}

TEST_F(TextFileTest, OpensByDosNameIgnoringCase) {
  folder_.write("benzene.dat", "1\r\n");
  // The ~1 names below are the DOS short form of this one: its first six letters, ~1, then the
  // extension.
  folder_.write("caffeine molecule.dat", "2\r\n");
  const struct {
    const char* name;
    float first;
  } cases[] = {{"BENZENE.DAT", 1},
               {"Benzene.Dat", 1},
               {"CAFFEI~1.DAT", 2},
               {"caffei~1.dat", 2},
               {"Caffeine Molecule.DAT", 2}};
  for (const auto& c : cases) {
    file_.open(c.name);
    EXPECT_EQ(file_.readNumber(), c.first) << c.name;
    file_.close();
  }
}

TEST_F(TextFileTest, RefusesWhatIsNotAFileOfThisFolder) {
  folder_.write("A.DAT", "1\r\n");
  std::filesystem::create_directory(folder_.path() / "SUB.DAT");
  std::filesystem::create_directory(folder_.path() / "sub");
  folder_.write("sub/B.DAT", "1\r\n");
  // Opening a pipe that has no writer normally blocks, so treating it as an ordinary file would
  // hang the test, not fail it.
  mkfifo((folder_.path() / "PIPE.DAT").c_str(), 0600);
  const struct {
    const char* name;
    const char* message;
  } cases[] = {{"", "Bad file name"},           {".", "Bad file name"},
               {"..", "Bad file name"},         {"sub/B.DAT", "Bad file name"},
               {"sub\\B.DAT", "Bad file name"}, {"..A.DAT", "Bad file name"},
               {"*.DAT", "Bad file name"},      {"MISSING.DAT", "File not found"},
               {"SUB.DAT", "File not found"},   {"PIPE.DAT", "File not found"}};
  for (const auto& c : cases) {
    EXPECT_EQ(failureOf([&] { file_.open(c.name); }), c.message) << c.name;
    EXPECT_FALSE(file_.isOpen());
  }
}

TEST_F(TextFileTest, AFileThatMayNotBeReadIsPathNotFound) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  folder_.write("LOCKED.DAT", "1\r\n");
  chmod((folder_.path() / "LOCKED.DAT").c_str(), 0);
  EXPECT_EQ(failureOf([&] { file_.open("LOCKED.DAT"); }), "Path not found");
}

TEST_F(TextFileTest, OpeningTwiceIsRefusedUntilClosed) {
  withFile("1\r\n");
  EXPECT_EQ(failureOf([&] { file_.open("DATA.DAT"); }), "File already open");
  file_.close();
  // Closing a file that is already closed does nothing.
  file_.close();
  EXPECT_FALSE(file_.isOpen());
  file_.open("DATA.DAT");
  EXPECT_EQ(file_.readNumber(), 1.0F);
}

}  // namespace
}  // namespace sphera
