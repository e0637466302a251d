// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Whole viewings through the real programs: the sheet, the strip and the
// restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Compares the picture at `shot` with tests/golden/`name`; a picture that
// differs is kept beside the build for a person to compare.
void expectGolden(const std::filesystem::path& shot, const std::string& name) {
  const auto sheet = readPng(shot);
  ASSERT_TRUE(sheet.has_value()) << shot;
  const auto golden = readPng(kSource / "tests/golden" / name);
  ASSERT_TRUE(golden.has_value()) << "tests/golden/" << name;
  const std::string difference = describeDifference(*sheet, *golden);
  if (!difference.empty()) {
    const std::filesystem::path kept =
        std::filesystem::path(SPHERA_BINARY_DIR) / "golden-actual" / name;
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
    ADD_FAILURE() << "tests/golden/" << name << ": " << difference << "; this run's picture is "
                  << kept.string();
  }
}

TEST_P(Viewing, TheSheetMatchesItsGoldenPicture) {
  snapshot("1\n30\n");
  expectGolden(folder_.path() / "end.png", std::string(GetParam().name) + "-ethanol.png");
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

// Every sample at two tilts, in both programs, against the sheets the
// programs drew when the pictures were made: a change to any pixel of any
// of them shows. A sample added without its pictures fails here.
struct SampleSheet {
  const Program* program;
  std::string sample;  // the file's name without ".DAT"
  int tilt;
  std::string golden() const {
    std::string lower = sample;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "samples/" + std::string(program->name) + "-" + lower + "-" + std::to_string(tilt) +
           ".png";
  }
};

void PrintTo(const SampleSheet& sheet, std::ostream* out) { *out << sheet.golden(); }

std::vector<SampleSheet> sampleSheets() {
  std::vector<std::string> samples;
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "samples")) {
    if (entry.path().extension() == ".DAT") samples.push_back(entry.path().stem().string());
  }
  std::sort(samples.begin(), samples.end());
  std::vector<SampleSheet> sheets;
  for (const Program& program : kPrograms) {
    for (const std::string& sample : samples) {
      for (const int tilt : {30, 90}) sheets.push_back({&program, sample, tilt});
    }
  }
  return sheets;
}

class SampleSheets : public ::testing::TestWithParam<SampleSheet> {};

TEST_P(SampleSheets, MatchTheirGoldenPictures) {
  const SampleSheet& sheet = GetParam();
  TempFolder folder;
  const std::string file = sheet.sample + ".DAT";
  std::filesystem::copy_file(kSource / "samples" / file, folder.path() / file);
  const ProgramRun run =
      runHeadless(sheet.program->path, folder.path(), "1\n" + std::to_string(sheet.tilt) + "\n",
                  {{"SPHERA_SHOT", "end.png"}});
  EXPECT_EQ(run.status, 0) << run.err;
  expectGolden(folder.path() / "end.png", sheet.golden());
}

INSTANTIATE_TEST_SUITE_P(EverySample, SampleSheets, ::testing::ValuesIn(sampleSheets()),
                         [](const auto& info) {
                           return std::string(info.param.program->name) + "_" + info.param.sample +
                                  "_" + std::to_string(info.param.tilt);
                         });

}  // namespace
}  // namespace sphera::testing
