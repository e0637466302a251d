// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap against the programs themselves: its sheet is the program's
// own snapshot, its spin the sheet's cells, its strip the playback's screens.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = SPHERA_SOURCE_DIR;

// Water, as an XYZ file: converted, it is WATER.DAT.
constexpr const char* kWaterXyz =
    "3\nwater\nO 0.000 0.000 0.117\nH 0.000 0.757 -0.469\nH 0.000 -0.757 -0.469\n";

// What the tests need to know of one program: how to start it, how its playback is timed and where
// the cells of its sheet lie.
struct Program {
  std::string path;
  // Kept as text because it is passed on as the value of `--program` and also ends the names of
  // the tests.
  const char* number;
  // How many times the program asks for a key while one frame of the playback stands; the strip
  // test multiplies it to wait for the last frame.
  int pollsPerFrame;
  int frames;
  // The sheet's cells, six to a row: the inside of the four-colour boxes,
  // the sixteen-colour sheet's own pitch.
  int cellX;
  int cellY;
  int cellWidth;
  int cellHeight;
  // The distance from one cell to the next, so it includes the lines between boxes: 48 against a
  // width of 47 for program 4, but 96 against 96 for program 16, whose cells touch.
  int columnPitch;
  int rowPitch;
  int monitorCellHeight;  // at 4:3
};

// The values follow the order of the fields above. 24 frames fill four rows of six, 30 fill five.
const Program kPrograms[] = {
    {kSphera4, "4", 40, 24, 2, 3, 47, 36, 48, 38, 86},
    {kSphera16, "16", 1, 30, 1, 0, 96, 56, 96, 56, 77},
};

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Every test here runs once for each entry of kPrograms. It makes pictures with snap() and holds
// them against what programShot() gets from the program itself, and namesIn() shows what a run has
// left in a folder.
class Snap : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (!kSnapBuilt) GTEST_SKIP() << kWithoutSnap;
    fs::create_directory(folder_.path() / "in");
    // Given to sphera-snap as its temporary folder, so that a test can see whether anything was
    // left there.
    fs::create_directory(folder_.path() / "tmp");
    fs::copy_file(kSource / "tests/fixtures/ETHANOL.DAT", folder_.path() / "in/ETHANOL.DAT");
    std::ofstream(folder_.path() / "in/water.xyz") << kWaterXyz;
  }
  ProgramRun snap(std::vector<std::string> args,
                  const std::map<std::string, std::string>& env = {}) {
    // `--program` goes in after the first word, so `args` must hold at least the input.
    // {"in/water.xyz", "--theta", "30"} becomes in/water.xyz --program 4 --theta 30.
    args.insert(args.begin() + 1, {"--program", GetParam().number});
    std::map<std::string, std::string> withTmp = env;
    withTmp["TMPDIR"] = (folder_.path() / "tmp").string();
    return runHeadless(kSpheraSnap, folder_.path(), "", withTmp, args);
  }
  // The program's own snapshot of `keys` run on `molecule` (a .DAT) alone in a folder.
  Image programShot(const fs::path& molecule, const std::string& keys,
                    const std::map<std::string, std::string>& env = {}) {
    const fs::path alone = folder_.path() / "alone";
    // Starting afresh removes the molecule and the pictures of the call before; a shot taken by
    // the keys can be read from this folder only until the next call.
    fs::remove_all(alone);
    fs::create_directory(alone);
    fs::copy_file(molecule, alone / molecule.filename());
    std::map<std::string, std::string> withShot = env;
    withShot["SPHERA_SHOT"] = "end.png";
    const ProgramRun run = runHeadless(GetParam().path, alone, keys, withShot);
    // The ASSERT macros return without a value and so cannot be used in a function that returns an
    // image. The check is EXPECT, and an unreadable picture becomes an empty one.
    EXPECT_EQ(run.status, 0) << run.err;
    const auto image = readPng(alone / "end.png");
    EXPECT_TRUE(image.has_value());
    return image.value_or(Image{});
  }
  Image png(const std::string& name) {
    const auto image = readPng(folder_.path() / name);
    EXPECT_TRUE(image.has_value()) << name;
    return image.value_or(Image{});
  }
  Animation gif(const std::string& name) {
    const auto animation = readGif(folder_.path() / name);
    EXPECT_TRUE(animation.has_value()) << name;
    return animation.value_or(Animation{});
  }
  // Cells count from 0 along the rows. For program 4, cell 8 is column 2 of row 1, so its corner
  // is at 2 + 2 * 48 = 98 and 3 + 1 * 38 = 41.
  Image cell(const Image& sheet, int i) const {
    const Program& p = GetParam();
    return crop(sheet, p.cellX + i % 6 * p.columnPitch, p.cellY + i / 6 * p.rowPitch, p.cellWidth,
                p.cellHeight);
  }
  TempFolder folder_;
};

struct SheetCase {
  const char* input;
  const char* dat;  // what the program itself is given
  // Stays text so that sphera-snap and the program's prompt get the very same characters, as in
  // "+1e1".
  const char* theta;
};

TEST_P(Snap, TheSheetIsTheProgramsOwnSnapshotAlsoFromXyz) {
  const SheetCase cases[] = {
      {"in/ETHANOL.DAT", "in/ETHANOL.DAT", "30"},   {"in/ETHANOL.DAT", "in/ETHANOL.DAT", "-72.5"},
      {"in/ETHANOL.DAT", "in/ETHANOL.DAT", "+1e1"}, {"in/water.xyz", "WATER.DAT", "30"},
      {"in/water.xyz", "WATER.DAT", "80"},
  };
  // The converter's own output, made as a user would make it.
  const ProgramRun converted = runHeadless(MOL2DAT_PATH, folder_.path(), "", {}, {"in/water.xyz"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  for (const SheetCase& c : cases) {
    const ProgramRun ran = snap({c.input, "--theta", c.theta, "--sheet", "sheet.png"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    // The keys answer the program's prompts: 1, then the tilt, each with its newline. For -72.5
    // that is "1\n-72.5\n".
    const Image own = programShot(folder_.path() / c.dat, std::string("1\n") + c.theta + "\n");
    // Pixels are compared, not files, so the two may pack their PNGs differently.
    EXPECT_TRUE(png("sheet.png").rgb == own.rgb) << c.input << " at " << c.theta;
    EXPECT_TRUE(namesIn(folder_.path() / "tmp").empty());
  }
}

TEST_P(Snap, TheSpinIsTheSheetsCellsAndTheStripIsThePlaybackScreen) {
  const Program& p = GetParam();
  const ProgramRun ran =
      snap({"in/ETHANOL.DAT", "--sheet", "s.png", "--spin", "spin.gif", "--strip", "strip.gif"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(
      ran.out.find("wrote spin.gif (" + std::to_string(p.cellWidth) + "x" +
                   std::to_string(p.cellHeight) + ", " + std::to_string(p.frames) + " frames, "),
      std::string::npos)
      << ran.out;
  const Image sheet = png("s.png");
  const Animation spin = gif("spin.gif");
  ASSERT_EQ(spin.frames.size(), static_cast<std::size_t>(p.frames));
  for (int i = 0; i < p.frames; ++i) {
    EXPECT_TRUE(spin.frames[static_cast<std::size_t>(i)].rgb == cell(sheet, i).rgb) << "cell " << i;
  }
  for (std::size_t i = 0; i < spin.delays_cs.size(); ++i) {
    // A GIF counts in hundredths of a second and 30 frames a second do not divide evenly, so each
    // delay is the difference of two rounded-down times: 3, 3, 4 and again, ten for every three
    // frames, with no drift.
    EXPECT_EQ(spin.delays_cs[i], static_cast<int>((i + 1) * 100 / 30 - i * 100 / 30));
  }

  const Animation strip = gif("strip.gif");
  ASSERT_EQ(strip.frames.size(), static_cast<std::size_t>(p.frames));
  EXPECT_TRUE(strip.frames.front().rgb == sheet.rgb);
  // The wait covers every frame but the last: 23 * 40 = 920 polls for program 4, 29 * 1 = 29 for
  // program 16. The shot is taken there, before the final key.
  const Image last = programShot(
      folder_.path() / "in/ETHANOL.DAT",
      "1\n30\n{wait " + std::to_string((p.frames - 1) * p.pollsPerFrame) + "}{shot last.png}x");
  // The picture wanted is the one taken during the playback, not the end.png that programShot
  // returns.
  const auto own = readPng(folder_.path() / "alone/last.png");
  ASSERT_TRUE(own.has_value());
  EXPECT_TRUE(strip.frames.back().rgb == own->rgb);
}

TEST_P(Snap, WithoutOutputsTheSheetAndSpinGoBesideTheInput) {
  // In small letters, the name shows that the extension is known in either case and that the
  // outputs keep the input's spelling.
  fs::rename(folder_.path() / "in/ETHANOL.DAT", folder_.path() / "in/ethanol.dat");
  const ProgramRun ran = snap({"in/ethanol.dat", "--fps", "20"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("wrote in/ethanol-sheet.png"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("wrote in/ethanol-spin.gif"), std::string::npos) << ran.out;
  EXPECT_EQ(
      namesIn(folder_.path() / "in"),
      (std::set<std::string>{"ethanol.dat", "ethanol-sheet.png", "ethanol-spin.gif", "water.xyz"}));
  // At 20 frames a second each frame lasts exactly 100 / 20 = 5 hundredths.
  for (const int delay : gif("in/ethanol-spin.gif").delays_cs) EXPECT_EQ(delay, 5);
}

TEST_P(Snap, AtFourToThreeEveryPictureIsTheMonitorsShape) {
  const Program& p = GetParam();
  const ProgramRun ran = snap({"in/ETHANOL.DAT", "--aspect", "4:3", "--sheet", "s.png", "--spin",
                               "spin.gif", "--strip", "strip.gif"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Image sheet = png("s.png");
  // The program is asked for the same shape through its environment, so the stretched sheet too is
  // held against the program's own.
  EXPECT_TRUE(sheet.rgb == programShot(folder_.path() / "in/ETHANOL.DAT", "1\n30\n",
                                       {{"SPHERA_RECORD_ASPECT", "4:3"}})
                               .rgb);
  EXPECT_EQ(sheet.width, 640);
  EXPECT_EQ(sheet.height, 480);
  const Animation spin = gif("spin.gif");
  ASSERT_FALSE(spin.frames.empty());
  // The division comes first and is exact: 640 / 320 = 2 makes the 47 wide cell 94, and 640 / 640
  // = 1 leaves 96 as it is. The height is no whole multiple, 36 becoming 86, so the table holds
  // it.
  EXPECT_EQ(spin.frames[0].width, 640 / (p.number[0] == '4' ? 320 : 640) * p.cellWidth);
  EXPECT_EQ(spin.frames[0].height, p.monitorCellHeight);
  const Animation strip = gif("strip.gif");
  ASSERT_FALSE(strip.frames.empty());
  EXPECT_TRUE(strip.frames[0].rgb == sheet.rgb);
}

// Each pixel of `image` a block of `n` by `n`.
Image enlarged(const Image& image, int n) {
  Image out{image.width * n, image.height * n, {}};
  for (int y = 0; y < out.height; ++y) {
    // Pixels are appended row by row, the order the image keeps them in. Whole-number division
    // repeats the source: with n = 3, columns 0 to 2 read column 0 and 3 to 5 read column 1.
    for (int x = 0; x < out.width; ++x) out.rgb.push_back(image.at(x / n, y / n));
  }
  return out;
}

TEST_P(Snap, ScaledEveryPictureIsTheSameWithEachPixelABlock) {
  for (const char* aspect : {"native", "4:3"}) {
    SCOPED_TRACE(aspect);
    // The run at scale 1 is the measure for the one at 3. The scale begins each file name, so the
    // two sets lie side by side.
    for (const char* scale : {"1", "3"}) {
      const std::string at = scale;
      const ProgramRun ran =
          snap({"in/ETHANOL.DAT", "--aspect", aspect, "--scale", scale, "--sheet", at + ".png",
                "--spin", at + "-spin.gif", "--strip", at + "-strip.gif"});
      ASSERT_EQ(ran.status, 0) << ran.err;
    }
    EXPECT_EQ(describeDifference(png("3.png"), enlarged(png("1.png"), 3)), "");
    for (const char* kind : {"-spin.gif", "-strip.gif"}) {
      const Animation one = gif(std::string("1") + kind);
      const Animation three = gif(std::string("3") + kind);
      // The loop below indexes both animations by the frames of the first, so unequal counts must
      // end the test.
      ASSERT_EQ(three.frames.size(), one.frames.size()) << kind;
      EXPECT_EQ(three.delays_cs, one.delays_cs);
      for (std::size_t i = 0; i < one.frames.size(); ++i) {
        EXPECT_EQ(describeDifference(three.frames[i], enlarged(one.frames[i], 3)), "")
            << kind << " frame " << i;
      }
    }
  }
}

struct FailureCase {
  std::vector<std::string> args;
  const char* mentions;
};

TEST_P(Snap, FailuresSayWhyFailAndLeaveNothingBehind) {
  // The second atom lies 30000 away, far enough to reach past the viewing distance.
  std::ofstream(folder_.path() / "in/HUGE.DAT") << "7 0 0 0 1\r\n7 0 30000 0 1\r\n";
  // 1E39 is beyond the largest single-precision number, about 3.4E38.
  std::ofstream(folder_.path() / "in/OVER.DAT") << "7 0 0 0 1\r\n7 1E39 0 0 1\r\n";
  std::ofstream many(folder_.path() / "in/MANY.DAT");
  for (int i = 0; i <= 200; ++i) many << "7 " << i << " 0 0 1\r\n";
  many.close();
  // The count promises two atoms and only one follows.
  std::ofstream(folder_.path() / "in/bad.xyz") << "2\nbroken\nO 0 0 0\n";
  // The library's HyperChem reader crashes on an atom that lists fewer
  // bonds than it claims.
  std::ofstream(folder_.path() / "in/crash.hin") << "mol 1 \"w\"\natom 1 - O ** - 0 0 0 0 5 2 s\n";
  fs::create_directory(folder_.path() / "in/taken.gif");

  const FailureCase cases[] = {
      {{"in/none.dat"}, "in/none.dat: no such file"},
      {{"in"}, "in: not a file"},
      {{"in/ETHANOL.DAT", "--sheet", "nowhere/s.png"}, "no such folder"},
      {{"in/ETHANOL.DAT", "--sheet", "in/ETHANOL.DAT"}, "is the input"},
      {{"in/ETHANOL.DAT", "--sheet", "s.png", "--spin", "in/taken.gif"}, "is a folder"},
      {{"in/HUGE.DAT", "--theta", "0"}, "Viewing distance is within molecule!"},
      {{"in/OVER.DAT"}, "Overflow in module SPHERA"},
      {{"in/MANY.DAT"}, "Molecule has more than 200 atoms in module SPHERA"},
      {{"in/bad.xyz"}, "bad.xyz"},
  };
  // A vector, so that the crashing input can be added only where Open Babel is built in.
  std::vector<FailureCase> all(std::begin(cases), std::end(cases));
#if SPHERA_HAVE_OPENBABEL
  all.push_back({{"in/crash.hin"}, "crash.hin: Open Babel"});
#endif
  // Taken once the broken inputs and the folder exist, so any later difference is something a run
  // has left.
  const std::set<std::string> before = namesIn(folder_.path() / "in");
  for (const FailureCase& c : all) {
    const ProgramRun ran = snap(c.args);
    EXPECT_EQ(ran.status, 1) << c.args[0];
    EXPECT_NE(ran.err.find(c.mentions), std::string::npos) << ran.err;
    EXPECT_EQ(namesIn(folder_.path() / "in"), before) << c.args[0];
    // One case asks for this sheet along with a spin that cannot be written; the good output must
    // not appear without the other.
    EXPECT_FALSE(fs::exists(folder_.path() / "s.png"));
    EXPECT_TRUE(namesIn(folder_.path() / "tmp").empty()) << c.args[0];
  }
}

TEST_P(Snap, AReadOnlyFolderTakesNoOutputAndTheRunFails) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  fs::create_directory(folder_.path() / "shut");
  // Only the right to write goes; the folder can still be read, which the check for emptiness
  // needs.
  fs::permissions(folder_.path() / "shut", fs::perms::owner_write, fs::perm_options::remove);
  const ProgramRun ran = snap({"in/ETHANOL.DAT", "--sheet", "s.png", "--spin", "shut/spin.gif"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("shut/spin.gif: cannot write in"), std::string::npos) << ran.err;
  EXPECT_FALSE(fs::exists(folder_.path() / "s.png"));
  EXPECT_TRUE(fs::is_empty(folder_.path() / "shut"));
  EXPECT_TRUE(namesIn(folder_.path() / "tmp").empty());
}

// A run either writes all its outputs or leaves every file as it was: a
// rename that fails (a name too long for the file system) puts back the
// sheet already renamed over the old one. Outputs that are one file, a
// read-only output and "-" are refused before anything is drawn.
TEST_P(Snap, OutputsAreAllOrNoneAndRefusedWhenTheyCannotBeKept) {
  std::ofstream(folder_.path() / "s.png") << "old";
  std::ofstream(folder_.path() / "locked.png") << "keep";
  // With no option given, permissions() replaces the whole mode, so nobody keeps the right to
  // write.
  fs::permissions(folder_.path() / "locked.png", fs::perms::owner_read | fs::perms::group_read);
  // The link points at the folder itself, so here/s.png and s.png are one file under two names
  // that differ as text.
  fs::create_directory_symlink(".", folder_.path() / "here");
  // With its ending the name has 304 characters, over the 255 that common file systems allow, so
  // the failure comes from the system.
  const std::string tooLong(300, 'n');
  // The last case has an escape character in the path, and the message must show it as the text
  // \x1B, so that it cannot act on a terminal.
  const FailureCase cases[] = {
      {{"in/ETHANOL.DAT", "--sheet", "s.png", "--spin", tooLong + ".gif"}, "File name too long"},
      {{"in/ETHANOL.DAT", "--sheet", "s.png", "--spin", "here/s.png"}, "names the same file"},
      {{"in/ETHANOL.DAT", "--sheet", "locked.png"}, "locked.png: is read-only"},
      {{"in/ETHANOL.DAT", "--sheet", "-"}, "standard output"},
      {{"in/ETHANOL.DAT", "--sheet", "no\x1b[2Jwhere/s.png"}, "no\\x1B[2Jwhere/s.png"},
  };
  for (const FailureCase& c : cases) {
    const ProgramRun ran = snap(c.args);
    EXPECT_EQ(ran.status, 1) << c.args.back();
    EXPECT_NE(ran.err.find(c.mentions), std::string::npos) << ran.err;
    // The exact listing also catches a half-written file under some passing name.
    EXPECT_EQ(namesIn(folder_.path()),
              (std::set<std::string>{"in", "tmp", "s.png", "locked.png", "here"}));
    std::ifstream sheet(folder_.path() / "s.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(sheet), {}), "old") << c.args.back();
  }
  // Comes after the loop because it overwrites locked.png, which the cases above need as it was.
  const ProgramRun forced = snap({"in/ETHANOL.DAT", "--sheet", "locked.png", "--force"});
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(readPng(folder_.path() / "locked.png").has_value());
}

// A temporary folder with no room (a limit on the size of any file, as a
// full disc would be) is said to be that, not an input that cannot be read.
TEST_P(Snap, NoRoomForTheMoleculeIsNotAnUnreadableInput) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard one stays, since an ordinary process could not raise
  // it again.
  const rlimit small{64, saved.rlim_max};
  // By default this signal ends the process that writes past the limit. Ignored, the write fails
  // with an error instead, and the child process inherits both this and the limit.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const ProgramRun ran = snap({"in/ETHANOL.DAT", "--sheet", "s.png"});
  // Limit and signal are put back before the first check, as the test's own report may go to a
  // file longer than 64 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("cannot write the molecule in the temporary folder"), std::string::npos)
      << ran.err;
  // The message must not lay the blame on the input, which could be read.
  EXPECT_EQ(ran.err.find("cannot read"), std::string::npos) << ran.err;
  EXPECT_TRUE(namesIn(folder_.path() / "tmp").empty());
}

// An output that is a device is written into, never replaced; the test
// reaches the null device only through a link of its own.
TEST_P(Snap, ADeviceOutputIsWrittenInPlace) {
  fs::create_symlink("/dev/null", folder_.path() / "null.png");
  const ProgramRun ran = snap({"in/ETHANOL.DAT", "--sheet", "null.png", "--spin", "s.gif"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  // is_symlink looks at the link and not at its target; an output renamed over it would have left
  // a plain file here.
  EXPECT_TRUE(fs::is_symlink(folder_.path() / "null.png"));
  EXPECT_TRUE(readGif(folder_.path() / "s.gif").has_value());
}

TEST_P(Snap, BadOptionsPrintUsageAndAskingForItPrintsItAlone) {
  const std::vector<std::string> cases[] = {
      {},
      {"in/ETHANOL.DAT", "--fps", "0"},
      {"in/ETHANOL.DAT", "--fps", "51"},
      {"in/ETHANOL.DAT", "--theta", "steep"},
      {"in/ETHANOL.DAT", "--theta", "\x1b[2J"},
      {"in/ETHANOL.DAT", "--theta", "30 "},
      // Valid, but longer than the prompt takes: refused, never cut.
      {"in/ETHANOL.DAT", "--theta", "30." + std::string(253, '0')},
      {"in/ETHANOL.DAT", "--aspect", "16:9"},
      {"in/ETHANOL.DAT", "--program", "8"},
      {"in/ETHANOL.DAT", "--sheet"},
      {"in/ETHANOL.DAT", "--colour"},
      {"in/ETHANOL.DAT", "in/water.xyz"},
      {"in/ETHANOL.DAT", "--scale", "0"},
      {"in/ETHANOL.DAT", "--scale", "9"},
      {"in/ETHANOL.DAT", "--scale", "1.5"},
  };
  for (const std::vector<std::string>& args : cases) {
    // The program is the last word here, so that a bad one is seen.
    std::vector<std::string> words = args;
    // snap() cannot serve here: it inserts after the first word, and one case has none.
    words.insert(words.begin(), {"--program", GetParam().number});
    const ProgramRun ran = runHeadless(kSpheraSnap, folder_.path(), "", {}, words);
    EXPECT_EQ(ran.status, 2) << (args.empty() ? "(none)" : args.back());
    EXPECT_NE(ran.err.find("Usage: sphera-snap INPUT"), std::string::npos) << ran.err;
    // A refused value is quoted in the message, but its escape character must not come through
    // raw.
    EXPECT_EQ(ran.err.find('\x1b'), std::string::npos) << ran.err;
    EXPECT_EQ(namesIn(folder_.path()), (std::set<std::string>{"in", "tmp"}));
  }
  // Asking for the help or the version needs no input.
  const ProgramRun help = runHeadless(kSpheraSnap, folder_.path(), "", {}, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: sphera-snap INPUT", 0), 0U) << help.out;
  const ProgramRun version = runHeadless(kSpheraSnap, folder_.path(), "", {}, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("sphera-snap ", 0), 0U) << version.out;
  EXPECT_EQ(version.err, "");
}

// Turns the table into two sets of tests, whose names end in sphera4 and sphera16. The names must
// differ from each other and hold no punctuation.
INSTANTIATE_TEST_SUITE_P(BothPrograms, Snap, ::testing::ValuesIn(kPrograms), [](const auto& info) {
  return "sphera" + std::string(info.param.number);
});

}  // namespace
}  // namespace sphera::testing
