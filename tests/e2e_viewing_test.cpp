// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Whole viewings through the real programs: the sheet, the strip and the
// restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

const std::filesystem::path kSource = SPHERA_SOURCE_DIR;

struct Program {
  std::string path;
  const char* name;
  int pollsPerFrame;
  int stripTop;
  int blockWidth;
  int blockHeight;
  int captureX(int cell) const {
    return name[6] == '4' ? 2 + 48 * (cell % 6) : 1 + 96 * (cell % 6);
  }
  int captureY(int cell) const {
    return name[6] == '4' ? 3 + 38 * (cell / 6) : 6 + 56 * (cell / 6);
  }
  int frames() const { return name[6] == '4' ? 24 : 30; }
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

const Program kPrograms[] = {
    {kSphera4, "sphera4", 40, 154, 47, 36},
    {kSphera16, "sphera16", 1, 286, 97, 57},
};

class Viewing : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kSource / "tests/fixtures/ETHANOL.DAT",
                               folder_.path() / "ETHANOL.DAT");
  }
  // Runs the program with `keys` and returns the snapshot written at the end.
  Image snapshot(std::string_view keys, const char* shot = "end.png") {
    const ProgramRun run =
        runHeadless(GetParam().path, folder_.path(), keys, {{"SPHERA_SHOT", shot}});
    EXPECT_EQ(run.status, 0) << run.err;
    auto image = readPng(folder_.path() / shot);
    EXPECT_TRUE(image.has_value());
    return image.value_or(Image{});
  }
  TempFolder folder_;
};

TEST_P(Viewing, TheSheetMatchesItsGoldenPicture) {
  const std::string name = std::string(GetParam().name) + "-ethanol.png";
  const Image sheet = snapshot("1\n30\n");
  const auto golden = readPng(kSource / "tests/golden" / name);
  ASSERT_TRUE(golden.has_value());
  const std::string difference = describeDifference(sheet, *golden);
  if (!difference.empty()) {
    // Kept beside the build for a person to compare with the golden one.
    const std::filesystem::path kept = std::filesystem::path(SPHERA_BINARY_DIR) / "golden-actual";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(folder_.path() / "end.png", kept / name,
                               std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << "tests/golden/" << name << ": " << difference << "; this run's picture is "
                  << (kept / name).string();
  }
}

// The strip's left edge after a given paste: it slides right one pixel per
// frame from 2, and each end position is shown twice.
struct StripCase {
  int paste;
  int left;
};

TEST_P(Viewing, TheStripShowsTheFramesInTurnAndTurnsAtTheEdges) {
  const Program& p = GetParam();
  const std::vector<StripCase> cases =
      p.name[6] == '4'
          ? std::vector<StripCase>{{1, 2},     {2, 3},   {25, 26}, {270, 271}, {271, 271},
                                   {272, 270}, {540, 2}, {541, 2}, {542, 3}}
          : std::vector<StripCase>{{1, 2},     {31, 32},  {542, 543}, {543, 543},
                                   {544, 542}, {1084, 2}, {1085, 2},  {1086, 3}};
  for (const auto& c : cases) {
    const int left = c.left;
    // Held back for the polls of the frames before this paste, the shot
    // comes at the first poll after it.
    const std::string keys =
        "1\n30\n{wait " + std::to_string((c.paste - 1) * p.pollsPerFrame) + "}{shot f.png}";
    const Image image = snapshot(keys + "x", "end.png");
    const auto frame = readPng(folder_.path() / "f.png");
    ASSERT_TRUE(frame.has_value());
    const int cell = (c.paste - 1) % p.frames();
    // The last row of a sixteen-colour capture from the bottom row of cells
    // is the strip's own top row, which earlier pastes have drawn over.
    const bool readsTheStrip = p.name[6] != '4' && cell / 6 == 4;
    int differing = 0;
    for (int dy = 0; dy < p.blockHeight - (readsTheStrip ? 1 : 0); ++dy) {
      for (int dx = 0; dx < p.blockWidth; ++dx) {
        differing += frame->at(left + dx, p.stripTop + dy) !=
                     frame->at(p.captureX(cell) + dx, p.captureY(cell) + dy);
      }
    }
    EXPECT_EQ(differing, 0) << "paste " << c.paste;
  }
}

TEST_P(Viewing, AKeyRestartsAtAFreshMenuAndTheNextMoleculeFitsItsOwnScale) {
  // A large and a small molecule: the second viewing must not reuse the
  // first one's scale.
  std::ofstream(folder_.path() / "BIG.DAT") << "7 0 0 0 10\r\n7 40 0 0 10\r\n";
  const Image direct = snapshot("2\n30\n", "direct.png");
  const ProgramRun twice = runHeadless(GetParam().path, folder_.path(), "1\n30\nx2\n30\n",
                                       {{"SPHERA_SHOT", "twice.png"}});
  EXPECT_EQ(twice.status, 0);
  std::size_t menus = 0;
  for (std::size_t at = 0; (at = twice.out.find("CHOOSE A MOLECULE", at)) != std::string::npos;
       ++at) {
    ++menus;
  }
  EXPECT_EQ(menus, 2u);
  const auto again = readPng(folder_.path() / "twice.png");
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->rgb == direct.rgb);
}

TEST_P(Viewing, AMoleculeReachingPastTheEyeIsReportedAndTheMenuReturns) {
  std::ofstream(folder_.path() / "HUGE.DAT") << "7 0 0 0 1\r\n7 0 30000 0 1\r\n";
  const ProgramRun run = runHeadless(GetParam().path, folder_.path(), "2\n0\n \n");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(
      run.out.find("Viewing distance is within molecule!    Rerun with a larger viewing distance."),
      std::string::npos)
      << run.out;
  const auto second = run.out.find("CHOOSE A MOLECULE", run.out.find("Viewing distance"));
  EXPECT_NE(second, std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "end.png"));
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, Viewing, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sphera::testing
