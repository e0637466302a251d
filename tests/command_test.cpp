// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The command interpreter: the built-in DIR and a program named by COMSPEC.
#include "platform/command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/text_file.h"
#include "test_support.h"

namespace sphera {
namespace {

using testing::failureOf;
using testing::TempFolder;

// Each test sets COMSPEC as it needs; what was there before comes back.
class CommandTest : public ::testing::Test {
 protected:
  // Every test starts with COMSPEC unset, so runCommand uses the built-in interpreter unless the
  // test sets the variable itself. The old value is copied into a string before unsetenv, because
  // the pointer from getenv need not stay valid after the environment changes.
  CommandTest() {
    if (const char* old = std::getenv("COMSPEC")) saved_ = old;
    unsetenv("COMSPEC");
  }
  ~CommandTest() override {
    // An empty optional means the variable was unset, which is not the same as set to an empty
    // text, so it is unset again rather than set to "".
    if (saved_) {
      setenv("COMSPEC", saved_->c_str(), 1);
    } else {
      unsetenv("COMSPEC");
    }
  }
  // The listing's lines after its three header lines.
  std::string body(std::string_view name) const {
    const std::string text = folder_.read(name);
    std::size_t at = 0;
    // Each pass lands just past one CR LF: the volume line, the directory line, then the blank
    // line. The listing must have all three.
    for (int i = 0; i < 3; ++i) at = text.find("\r\n", at) + 2;
    return text.substr(at);
  }
  // The first 12 columns of each listed line, one per line.
  std::string nameColumns(std::string_view name) const {
    const std::string text = body(name);
    std::string names;
    // The closing totals line is cut to 12 columns like the others, so expected texts end in a
    // piece such as "        4 Fi".
    for (std::size_t at = 0; at < text.size(); at = text.find("\r\n", at) + 2) {
      names += text.substr(at, 12) + "\n";
    }
    return names;
  }
  std::size_t filesInFolder() const {
    std::size_t n = 0;
    // Folders count as well as files, so a test that makes a folder must include it in the number
    // it expects.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path()))
      ++n;
    return n;
  }
  TempFolder folder_;
  std::optional<std::string> saved_;
};

TEST_F(CommandTest, DirListsMatchingFilesByShortNameInOrder) {
  for (const char* name :
       {"water.dat", "BENZENE.DAT", "caffeine molecule.dat", "notes.txt", "README", "ab.dat"}) {
    folder_.write(name, "1234");
  }
  // A folder whose name fits the pattern must not be listed.
  std::filesystem::create_directory(folder_.path() / "x.dat");
  runCommand("DIR *.dat > TEMP.DIR");
  EXPECT_EQ(nameColumns("TEMP.DIR"),
            "AB       DAT\nBENZENE  DAT\nCAFFEI~1 DAT\nWATER    DAT\n        4 Fi\n");
  const std::string text = folder_.read("TEMP.DIR");
  EXPECT_EQ(text.find("X        DAT"), std::string::npos);
  // Four matching files of 4 bytes each make 16.
  EXPECT_NE(text.find("        4 File(s)        16 bytes\r\n"), std::string::npos) << text;
}

TEST_F(CommandTest, HeaderShowsTheFolderAsTheDiskSpellsIt) {
  std::filesystem::create_directory(folder_.path() / "data");
  // The command's names are relative, so the listing now lands in data.
  std::filesystem::current_path(folder_.path() / "data");
  folder_.write("data/a.dat", "1");
  runCommand("DIR *.dat > TEMP.DIR");
  const std::string text = folder_.read("data/TEMP.DIR");
  const std::string spelled = std::filesystem::current_path().string();
  EXPECT_EQ(text.substr(0, text.find("\r\n\r\n")),
            " Volume in drive C has no label\r\n Directory of " + spelled);
  // The folder keeps its lower case, unlike the listed file names, which are shown in capitals.
  EXPECT_EQ(spelled.substr(spelled.size() - 5), "/data");
  std::filesystem::current_path(folder_.path());
}

TEST_F(CommandTest, AcceptsTheCommandInAnyCaseAndSpacing) {
  folder_.write("a.dat", "1");
  for (const char* line :
       {"dir *.DAT>out1.txt", "  Dir   *.dat   >   out2.txt  ", "DIR *.dat >out3.txt"}) {
    runCommand(line);
  }
  for (const char* out : {"out1.txt", "out2.txt", "out3.txt"}) {
    EXPECT_EQ(nameColumns(out), "A        DAT\n        1 Fi\n") << out;
  }
}

TEST_F(CommandTest, NoMatchWritesFileNotFound) {
  folder_.write("README", "x");
  runCommand("DIR *.dat > TEMP.DIR");
  EXPECT_EQ(body("TEMP.DIR"), "File not found\r\n");
}

TEST_F(CommandTest, ReplacesTheOldListingWhole) {
  // The old text is far longer than the new listing, so any tail left by a partial overwrite would
  // show up as extra lines.
  folder_.write("temp.dir", std::string(100000, 'x'));
  folder_.write("a.dat", "1");
  runCommand("DIR *.dat > TEMP.DIR");
  // DOS names ignore case, so the lower-case file is the one replaced.
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "TEMP.DIR"));
  EXPECT_EQ(nameColumns("temp.dir"), "A        DAT\n        1 Fi\n");
  // Just a.dat and temp.dir: neither a second listing nor a temporary remains.
  EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(CommandTest, AListingThatCannotBeWrittenLeavesNothingBehind) {
  folder_.write("a.dat", "1");
  std::filesystem::create_directory(folder_.path() / "OUT.TXT");
  EXPECT_EQ(failureOf([] { runCommand("DIR *.dat > OUT.TXT"); }), "Illegal function call");
  EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "OUT.TXT"));
  EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(CommandTest, AReadOnlyFolderKeepsItsOldListing) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  folder_.write("TEMP.DIR", "old");
  // Without write permission on the folder no new file can be made in it, though TEMP.DIR itself
  // keeps its own permissions. The old text must survive even so.
  chmod(folder_.path().c_str(), 0555);
  EXPECT_EQ(failureOf([] { runCommand("DIR *.dat > TEMP.DIR"); }), "Illegal function call");
  // Write permission comes back before the checks, so a failed check cannot leave the folder
  // locked.
  chmod(folder_.path().c_str(), 0755);
  EXPECT_EQ(folder_.read("TEMP.DIR"), "old");
  EXPECT_EQ(filesInFolder(), 1u);
}

// A FIFO where the listing goes is neither replaced nor waited on.
TEST_F(CommandTest, AListingThatIsNotARegularFileIsNotWritten) {
  ASSERT_EQ(mkfifo("TEMP.DIR", 0600), 0);
  struct stat made {};
  // The web edition's file system takes mkfifo but makes a plain file.
  if (lstat("TEMP.DIR", &made) != 0 || !S_ISFIFO(made.st_mode)) {
    GTEST_SKIP() << "this file system makes no FIFOs";
  }
  EXPECT_EQ(failureOf([] { runCommand("DIR *.dat > TEMP.DIR"); }), "Illegal function call");
  struct stat status {};
  ASSERT_EQ(lstat("TEMP.DIR", &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(CommandTest, RefusesWhatTheBuiltInInterpreterDoesNotKnow) {
  // Lines that are not one DIR with one pattern and one output file give "Illegal function call".
  // Well-formed ones that name a folder or drive, or have a wildcard in the output name, give "Bad
  // file name".
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"COPY a.dat b.dat", "Illegal function call"},
      {"DIRX *.dat > T", "Illegal function call"},
      {"DIR *.dat", "Illegal function call"},
      {"DIR *.dat >", "Illegal function call"},
      {"DIR *.dat >> TEMP.DIR", "Illegal function call"},
      {"DIR *.dat *.txt > TEMP.DIR", "Illegal function call"},
      {"", "Illegal function call"},
      {"DIR sub/*.dat > TEMP.DIR", "Bad file name"},
      {"DIR C:*.dat > TEMP.DIR", "Bad file name"},
      {"DIR *.dat > sub\\TEMP.DIR", "Bad file name"},
      {"DIR *.dat > ../TEMP.DIR", "Bad file name"},
      {"DIR *.dat > *.DIR", "Bad file name"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureOf([&] { runCommand(c.line); }), c.message) << c.line;
  // Several of the refused lines name an output file, and none of them may have created it.
  EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(CommandTest, ComspecProgramGetsSlashCAndTheLineAsItIs) {
  // The script records its arguments and fails; the failure is ignored.
  folder_.write("shell.sh",
                "#!/bin/sh\n"
                "printf '%s|%s|%s' \"$#\" \"$1\" \"$2\" > args.txt\n"
                "exit 3\n");
  chmod((folder_.path() / "shell.sh").c_str(), 0755);
  setenv("COMSPEC", (folder_.path() / "shell.sh").c_str(), 1);
  // The semicolon and $HOME would be split off or expanded if a shell read the line on the way.
  // The script must get it unchanged as one argument, after /C.
  runCommand("DIR *.dat > TEMP.DIR; echo $HOME");
  EXPECT_EQ(folder_.read("args.txt"), "2|/C|DIR *.dat > TEMP.DIR; echo $HOME");
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "TEMP.DIR"));
}

TEST_F(CommandTest, ComspecThatCannotStartIsIllegalFunctionCall) {
  for (const char* program :
       {"/nonexistent/COMMAND.COM", "\\COMMAND.COM", "no-such-program-here"}) {
    setenv("COMSPEC", program, 1);
    // A COMSPEC that fails to start is an error, with no falling back to the built-in DIR.
    EXPECT_EQ(failureOf([] { runCommand("DIR *.dat > TEMP.DIR"); }), "Illegal function call")
        << program;
  }
}

TEST_F(CommandTest, EmptyComspecMeansTheBuiltInInterpreter) {
  setenv("COMSPEC", "", 1);
  folder_.write("a.dat", "1");
  runCommand("DIR *.dat > TEMP.DIR");
  EXPECT_EQ(nameColumns("TEMP.DIR"), "A        DAT\n        1 Fi\n");
}

TEST_F(CommandTest, TheListedNamesOpenTheirFiles) {
  folder_.write("caffeine molecule.dat", "7\r\n");
  runCommand("DIR *.dat > TEMP.DIR");
  TextFile file;
  file.open("TEMP.DIR");
  std::string line;
  while (line.find("DAT") == std::string::npos) line = file.readLine();
  file.close();
  // The name as a reader of the listing builds it: blanks out, a dot in column 9.
  std::string name = line.substr(0, 12);
  // The dot goes in before the blanks come out: in a short name such as "A        DAT", removing
  // blanks first would shift the extension away from index 8.
  name[8] = '.';
  std::erase(name, ' ');
  EXPECT_EQ(name, "CAFFEI~1.DAT");
  file.open(name);
  // Reading the 7 shows that the short name reached the file with the long one.
  EXPECT_EQ(file.readNumber(), 7.0F);
}

}  // namespace
}  // namespace sphera
