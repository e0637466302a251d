// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings through the real programs: {record FILE} and {stop} give GIFs
// whose frames are the screen at the moments the snapshots see it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = SPHERA_SOURCE_DIR;

// One program under test with the numbers in which the two differ, so each test body is written
// once and reads them through GetParam().
struct Program {
  std::string path;
  const char* name;
  // How many units of {wait N} make one step of the strip; waitSteps multiplies by it.
  int pollsPerFrame;
  // The colour count the decoded GIF must report.
  std::size_t colours;
};

const Program kPrograms[] = {
    {kSphera4, "sphera4", 40, 4},
    {kSphera16, "sphera16", 1, 16},
};

// What a folder holds, but the listing every run makes.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  // The listing is absent before a folder's first run and present after it, so leaving it in would
  // make a before-and-after comparison differ for no fault.
  names.erase("TEMP.DIR");
  return names;
}

// Each test gets its own fixture object and so its own temporary folder. Runs within one test
// share that folder, and a later run there meets the files of the earlier ones.
class Recording : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    // The only molecule in the folder, so the "1" that opens the key scripts picks it.
    fs::copy_file(kSource / "tests/fixtures/ETHANOL.DAT", folder_.path() / "ETHANOL.DAT");
  }
  // Turns strip steps into the program's own wait count: 3 steps are {wait 120} for sphera4 (3 *
  // 40) and {wait 3} for sphera16.
  std::string waitSteps(int steps) const {
    return "{wait " + std::to_string(steps * GetParam().pollsPerFrame) + "}";
  }
  ProgramRun run(const std::string& keys, const std::map<std::string, std::string>& env = {}) {
    return runHeadless(GetParam().path, folder_.path(), keys, env);
  }
  // A missing or unreadable picture fails the test here, and the empty image returned lets the
  // remaining checks run without touching an empty optional.
  Image shot(const char* name) {
    const auto image = readPng(folder_.path() / name);
    EXPECT_TRUE(image.has_value()) << name;
    return image.value_or(Image{});
  }
  // Like shot(), but callers must assert the number of frames before using front() or back(),
  // because a failed read gives an empty Animation.
  Animation gif(const char* name) {
    const auto animation = readGif(folder_.path() / name);
    EXPECT_TRUE(animation.has_value()) << name;
    return animation.value_or(Animation{});
  }
  TempFolder folder_;
};

// Strip steps between the snapshots of one recording.
struct MomentsCase {
  int first;
  int second;
};

TEST_P(Recording, FramesAreTheScreenAtEachStripStepTimedAtThirtyASecond) {
  // The second case records under the same names in the same folder, so its checks also need the
  // first case's files to have been replaced.
  for (const MomentsCase c : {MomentsCase{1, 2}, MomentsCase{7, 29}}) {
    const ProgramRun ran = run("1\n30\n{record r.gif}{shot s0.png}" + waitSteps(c.first) +
                               "{shot s1.png}" + waitSteps(c.second) + "{shot s2.png}{stop}x");
    ASSERT_EQ(ran.status, 0) << ran.err;
    const Animation animation = gif("r.gif");
    // One frame for the moment recording starts plus one for each step: 1 + 2 + 1 = 4 and 7 + 29 +
    // 1 = 37. Frame 0 therefore matches s0, frame c.first matches s1 and the last matches s2.
    ASSERT_EQ(animation.frames.size(), static_cast<std::size_t>(c.first + c.second + 1));
    EXPECT_EQ(animation.colours, GetParam().colours);
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole pixel buffers.
    EXPECT_TRUE(animation.frames.front().rgb == shot("s0.png").rgb);
    EXPECT_TRUE(animation.frames[static_cast<std::size_t>(c.first)].rgb == shot("s1.png").rgb);
    EXPECT_TRUE(animation.frames.back().rgb == shot("s2.png").rgb);
    // Whole hundredths from the start: 3, 3, 4, 3, 3, 4, ...
    for (std::size_t i = 0; i < animation.delays_cs.size(); ++i) {
      // Each delay is the difference of two truncated start times, so rounding never adds up: the
      // times 0, 3, 6, 10 give 3, 3, 4, and every three frames last exactly 10 hundredths.
      EXPECT_EQ(animation.delays_cs[i], static_cast<int>((i + 1) * 100 / 30 - i * 100 / 30))
          << "frame " << i;
    }
  }
}

TEST_P(Recording, FromTheMenuOnEveryChangeTheProgramShowsIsAFrame) {
  // Recording begins before the menu is answered, so the frames up to the strip come from screen
  // changes and not from steps; hence only a lower bound on their number below.
  const ProgramRun ran =
      run("{record r.gif}{shot menu.png}1\n30\n" + waitSteps(2) + "{shot strip.png}{stop}");
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Animation animation = gif("r.gif");
  ASSERT_GE(animation.frames.size(), 6u);  // the menu, each key's echo, the sheet, the strip
  EXPECT_TRUE(animation.frames.front().rgb == shot("menu.png").rgb);
  EXPECT_TRUE(animation.frames.back().rgb == shot("strip.png").rgb);
}

TEST_P(Recording, AtFourToThreeFramesAndShotsAreTheMonitorsPicture) {
  const ProgramRun ran = run("1\n30\n{record r.gif}" + waitSteps(3) + "{shot s.png}{stop}",
                             {{"SPHERA_RECORD_ASPECT", "4:3"}, {"SPHERA_SHOT", "end.png"}});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Animation animation = gif("r.gif");
  const Image last = shot("s.png");
  EXPECT_EQ(last.width, 640);
  EXPECT_EQ(last.height, 480);
  // The starting frame and three steps.
  ASSERT_EQ(animation.frames.size(), 4u);
  EXPECT_EQ(animation.frames.back().width, 640);
  EXPECT_EQ(animation.frames.back().height, 480);
  EXPECT_TRUE(animation.frames.back().rgb == last.rgb);
  EXPECT_EQ(shot("end.png").height, 480);
}

TEST_P(Recording, AnOpenRecordingIsFinishedWhenTheSessionEnds) {
  // There is no {stop}: the script simply runs out, and the recording must still be closed as a
  // whole GIF whose last frame is the final screen.
  const ProgramRun ran = run("1\n30\n{record r.gif}" + waitSteps(3),
                             {{"SPHERA_SHOT", "end.png"}, {"SPHERA_FPS", "10"}});
  ASSERT_EQ(ran.status, 0) << ran.err;
  const Animation animation = gif("r.gif");
  ASSERT_GE(animation.frames.size(), 4u);
  EXPECT_TRUE(animation.frames.back().rgb == shot("end.png").rgb);
  // At 10 frames a second 100 / 10 divides evenly, so no delay differs from the others.
  for (const int delay : animation.delays_cs) EXPECT_EQ(delay, 10);
}

TEST_P(Recording, AFileThatCannotBeWrittenIsReportedAndFailsTheSession) {
  // A folder holding the name stops a file from being put there; "missing" is never created, so
  // paths below it fail too.
  fs::create_directory(folder_.path() / "taken");
  struct Case {
    std::string script;
    const char* mentions;
  };
  const Case cases[] = {
      {"{record missing/r.gif}" + waitSteps(2) + "{stop}", "missing/r.gif"},
      {"{record taken}" + waitSteps(2) + "{stop}", "taken"},
      {"{record taken}" + waitSteps(2), "taken"},  // finished as the session ends
      {"{shot missing/s.png}x", "missing/s.png"},
      // Standard output carries the text: "-" is no picture's name.
      {"{shot -}x", "Cannot write -: standard output takes no picture"},
      {"{record -}" + waitSteps(2) + "{stop}", "Cannot record -: standard output"},
  };
  for (const Case& c : cases) {
    // Taken anew for each case, so a partial or temporary file left behind shows up as an extra
    // name. namesIn does not look into subfolders, which is why "taken" is checked separately.
    const std::set<std::string> before = namesIn(folder_.path());
    const ProgramRun ran = run("1\n30\n" + c.script);
    EXPECT_EQ(ran.status, 1) << c.script;
    EXPECT_NE(ran.err.find(c.mentions), std::string::npos) << ran.err;
    EXPECT_EQ(namesIn(folder_.path()), before) << c.script;
    EXPECT_TRUE(fs::is_empty(folder_.path() / "taken"));
  }
}

// The spool is an unnamed file in TMPDIR. When a frame cannot be spooled
// (here a limit on the size of any file, as a full disc would), the
// recording ends with a message and the session fails.
TEST_P(Recording, ASpoolThatCannotTakeAFrameEndsTheRecordingAndFailsTheSession) {
  // Here the spool cannot even be created; the run under the size limit below gets further and
  // fails while writing.
  const ProgramRun noFolder =
      run("1\n30\n{record r.gif}" + waitSteps(2) + "{stop}", {{"TMPDIR", "missing"}});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("Cannot record r.gif: no room for the recording"), std::string::npos)
      << noFolder.err;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. Keeping the hard limit lets an unprivileged process raise the
  // soft one again afterwards.
  const rlimit small{4096, saved.rlim_max};
  // Ignored here, ignored in the program: a write past the limit fails
  // instead of ending it.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The program inherits both the limit and the ignored signal; 60 steps give the spool enough
  // frames to pass 4096 bytes.
  const ProgramRun full = run("1\n30\n{record r.gif}" + waitSteps(60) + "{stop}");
  // The limit binds the test process as well, so it is lifted before any check can leave the test
  // early.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("Cannot record r.gif: no room for the recording"), std::string::npos)
      << full.err;
  EXPECT_FALSE(fs::exists(folder_.path() / "r.gif"));
}

TEST_P(Recording, AnUnknownAspectIsRefusedBeforeTheProgramStarts) {
  const ProgramRun ran = run("1\n30\n", {{"SPHERA_RECORD_ASPECT", "16:9"}});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("SPHERA_RECORD_ASPECT must be 1:1 or 4:3, not 16:9"), std::string::npos)
      << ran.err;
  // Empty output shows that the refusal came before the menu was printed.
  EXPECT_EQ(ran.out, "");
  // What it quotes is escaped.
  const ProgramRun raw = run("1\n30\n", {{"SPHERA_RECORD_ASPECT", "\x1b[2J"}});
  EXPECT_EQ(raw.status, 2);
  EXPECT_NE(raw.err.find("not \\x1B[2J"), std::string::npos) << raw.err;
}

// Runs every TEST_P above once for each program. The name becomes the test's suffix, as in
// /sphera4, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, Recording, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sphera::testing
