// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Bad inputs through the real programs: odd folders, listings and molecule
// files. Each ends in its one failure report or behaves as a normal session,
// exits with status 0, and leaves every file of the folder but TEMP.DIR as
// it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAtom = "1 0 0 0 1\r\n";
constexpr const char* kHitAnyKey = "Hit any key to return to system";

// Where a test puts a stand-in command interpreter, outside the folder the
// program runs in.
struct Places {
  const fs::path& folder;
  const fs::path& tools;
};

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;

// A command interpreter that writes the given listing as TEMP.DIR.
std::string listingWriter(const Places& at, std::string_view listing) {
  const fs::path data = at.tools / "listing";
  writeFile(data, listing);
  const fs::path script = at.tools / "command.sh";
  writeFile(script, "#!/bin/sh\ncp '" + data.string() + "' TEMP.DIR\n");
  fs::permissions(script, fs::perms::owner_all);
  return script.string();
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct BadInput {
  const char* name;
  const std::string& program;
  // Fills the folder; returns COMSPEC, or nothing for the built-in interpreter.
  std::function<std::optional<std::string>(const Places&)> setUp;
  const char* keys;
  // The failure report's first line, or empty for a session without failure.
  const char* failure;
  // What a session without failure prints (a part of standard output).
  const char* shows = "";
  // Checks that mean nothing when the test runs as root, who reads and
  // writes everything.
  bool needsPermissions = false;
};

std::ostream& operator<<(std::ostream& out, const BadInput& input) { return out << input.name; }

// Every entry of the folder with what would show that it changed.
using Snapshot = std::map<std::string, std::tuple<fs::file_type, std::uintmax_t, long, unsigned>>;

Snapshot snapshot(const fs::path& folder) {
  Snapshot entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    const long changed = status.st_mtim.tv_sec * 1'000'000'000L + status.st_mtim.tv_nsec;
    entries[entry.path().filename().string()] = {entry.symlink_status().type(),
                                                 entry.is_regular_file() ? entry.file_size() : 0,
                                                 changed, static_cast<unsigned>(status.st_mode)};
  }
  return entries;
}

const BadInput kBadInputs[] = {
    {"EmptyFolder", kSphera4, [](const Places&) { return std::nullopt; }, "1\n", "",
     "\n\nCHOOSE A MOLECULE ( 1 - 0 ) :1\n\n\nCHOOSE A MOLECULE ( 1 - 0 ) :"},
    {"EmptyFolderLeftByAnEmptyAnswer", kSphera16, [](const Places&) { return std::nullopt; }, "\n",
     "", "\n\nCHOOSE A MOLECULE ( 1 - 0 ) :\n"},
    {"EmptyListing", kSphera4, [](const Places& at) { return listingWriter(at, ""); }, "",
     "Input past end of file in module SPHERA4  at address 4000:0020"},
    {"ListingOfMoreThanTwentyMolecules", kSphera4,
     [](const Places& at) {
       std::string listing;
       for (char c = 'A'; c <= 'Y'; ++c) listing += std::string(1, c) + "        DAT\r\n";
       return listingWriter(at, listing);
     },
     "", "", "20)T        DAT\n\n\nCHOOSE A MOLECULE ( 1 - 20 ) :"},
    {"ListingLineTooShortForAName", kSphera4,
     [](const Places& at) { return listingWriter(at, "AB DAT\r\n"); }, "1\n",
     "Illegal function call in module SPHERA4  at address 6000:0030"},
    {"CommandInterpreterMissing", kSphera4,
     [](const Places& at) { return (at.tools / "no-such-program").string(); }, "",
     "Illegal function call in module SPHERA4  at address 5000:0010"},
    {"ListingInTheWayAsAFolder", kSphera4,
     [](const Places& at) {
       fs::create_directory(at.folder / "TEMP.DIR");
       return std::nullopt;
     },
     "", "Illegal function call in module SPHERA4  at address 5000:0030"},
    {"ReadOnlyFolder", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "a.dat", kAtom);
       fs::permissions(at.folder, fs::perms::owner_read | fs::perms::owner_exec);
       return std::nullopt;
     },
     "", "Illegal function call in module SPHERA4  at address 5000:0030", "", true},
    {"BinaryGarbageWithoutSeparators", kSphera4,
     [](const Places& at) {
       // No blank, comma, CR or Ctrl-Z: the whole file is one number, and
       // the record's second number lies past the end.
       std::string garbage;
       for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(0x80 + (i * 37) % 0x80);
       writeFile(at.folder / "garbage.dat", garbage);
       return std::nullopt;
     },
     "1\n30\n", "Input past end of file in module SPHERA4  at address 4000:0030"},
    {"TenMegabytesOfAtoms", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "big.dat", repeated(kAtom, kTenMegabytes / 11));
       return std::nullopt;
     },
     "1\n30\n", "Molecule has more than 200 atoms in module SPHERA4  at address 6000:0020"},
    {"TenMegabyteNumber", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "big.dat", std::string(kTenMegabytes, '7') + " 0 0 0 1\r\n");
       return std::nullopt;
     },
     "1\n30\n", "Overflow in module SPHERA4  at address 1000:0050"},
    {"TwoHundredAndOneAtoms", kSphera16,
     [](const Places& at) {
       writeFile(at.folder / "many.dat", repeated(kAtom, 201));
       return std::nullopt;
     },
     "1\n30\n", "Molecule has more than 200 atoms in module SPHERA16 at address 6000:0020"},
    {"NumberBeyondTheSingleRange", kSphera16,
     [](const Places& at) {
       writeFile(at.folder / "over.dat", "1 1e39 0 0 1\r\n");
       return std::nullopt;
     },
     "1\n30\n", "Overflow in module SPHERA16 at address 1000:0050"},
    {"RecordCutShort", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "cut.dat", "1 0 0 0 1\r\n6 1 2\r\n");
       return std::nullopt;
     },
     "1\n30\n", "Input past end of file in module SPHERA4  at address 4000:0030"},
    {"TabBeforeTheFirstNumber", kSphera4,
     [](const Places& at) {
       // The tab is a field of its own: a 0 that shifts the record, whose
       // last number is then missing.
       writeFile(at.folder / "tab.dat", "\t 5 0 0 0 1\r\n");
       return std::nullopt;
     },
     "1\n30\n", "Input past end of file in module SPHERA4  at address 4000:0030"},
    {"AtomOfNoSize", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "dot.dat", "1 0 0 0 0\r\n");
       return std::nullopt;
     },
     "1\n30\n", "Division by zero in module SPHERA4  at address 1000:0030"},
    {"MoleculeReachingPastTheEye", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "long.dat", "5 0 0 0 1\r\n5 0 0 30000 1\r\n");
       return std::nullopt;
     },
     "1\n90\n", "",
     "\nLONG.DAT\nViewing distance is within molecule!    Rerun with a larger viewing distance.\n"},
    {"UnreadableMolecule", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "secret.dat", kAtom);
       fs::permissions(at.folder / "secret.dat", fs::perms::none);
       return std::nullopt;
     },
     "1\n30\n", "Path not found in module SPHERA4  at address 4000:0010", "", true},
    {"FolderNamedLikeAMolecule", kSphera4,
     [](const Places& at) {
       fs::create_directory(at.folder / "x.dat");
       writeFile(at.folder / "a.dat", kAtom);
       return std::nullopt;
     },
     "", "", " 1)A        DAT\n\n\nCHOOSE A MOLECULE ( 1 - 1 ) :"},
    {"NamesWithBlanksAndNonAscii", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "my molecule.dat", kAtom);
       writeFile(at.folder / "caf\xC3\xA9.dat", kAtom);
       return std::nullopt;
     },
     "2\n30\n", "",
     " 1)CAF~1    DAT\n 2)MYMOLE~1 DAT\n\n\nCHOOSE A MOLECULE ( 1 - 2 ) :2\n"
     "View angle (Theta)? 30\nMYMOLE~1.DAT\n"},
    {"EmptyMolecule", kSphera4,
     [](const Places& at) {
       writeFile(at.folder / "none.dat", "");
       return std::nullopt;
     },
     "1\n30\n", "", "View angle (Theta)? 30\nNONE.DAT\nNONE.DAT\n"},
};

class BadInputs : public ::testing::TestWithParam<BadInput> {
 protected:
  void SetUp() override {
    // The listing's header names the folder, and a folder whose random name
    // holds "DAT" would add a menu entry of its own.
    while (folder_.emplace().path().string().find("DAT") != std::string::npos) {
    }
    char tools[] = "/tmp/sphera-tools-XXXXXX";
    ASSERT_NE(mkdtemp(tools), nullptr);
    tools_ = tools;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(tools_, ignored);
  }

  std::optional<TempFolder> folder_;
  fs::path tools_;
};

TEST_P(BadInputs, EndRightAndTouchOnlyTheListing) {
  const BadInput& input = GetParam();
  if (input.needsPermissions && geteuid() == 0) GTEST_SKIP() << "root may read and write anything";
  const fs::path& folder = folder_->path();
  const std::optional<std::string> comspec = input.setUp(Places{folder, tools_});
  std::map<std::string, std::string> environment;
  if (comspec) environment["COMSPEC"] = *comspec;
  const Snapshot before = snapshot(folder);

  const ProgramRun run = runHeadless(input.program, folder, input.keys, environment);

  EXPECT_EQ(run.status, 0);
  const std::string failure = input.failure;
  if (!failure.empty()) {
    EXPECT_EQ(run.err, failure + "\n");
    const std::string report = failure + "\n\n" + kHitAnyKey + "\n";
    ASSERT_GE(run.out.size(), report.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - report.size()), report);
    EXPECT_EQ(count(run.out, failure), 1u);
  } else {
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(input.shows), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(kHitAnyKey), std::string::npos);
  }

  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  Snapshot after = snapshot(folder);
  Snapshot expected = before;
  expected.erase("TEMP.DIR");
  after.erase("TEMP.DIR");
  EXPECT_EQ(after, expected) << "files other than TEMP.DIR were made or changed";
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return std::string(info.param.name);
                         });

// A molecule under a name with blanks in it is drawn in every frame, under
// the short name the listing gave it.
TEST(BadNames, MoleculeWithBlanksInItsNameIsDrawnInEveryFrame) {
  TempFolder folder;
  folder.write("my molecule.dat", kAtom);
  const ProgramRun run = runHeadless(kSphera4, folder.path(), "1\n30\n");
  EXPECT_EQ(count(run.out, "MYMOLE~1.DAT"), 24u) << run.out;
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace sphera::testing
