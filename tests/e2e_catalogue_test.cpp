// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The menu and the two prompts, through the real programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

constexpr const char* kMolecule = "1 0 0 0 1\r\n";

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

class Catalogue : public ::testing::Test {
 protected:
  void addMolecules(std::initializer_list<const char*> names) {
    for (const char* name : names) folder_.write(name, kMolecule);
  }
  TempFolder folder_;
};

TEST_F(Catalogue, MenuListsTheMoleculesInBothPrograms) {
  addMolecules({"water.dat", "BENZENE.DAT", "c60.dat", "notes.txt"});
  for (const std::string& program : {kSphera4, kSphera16}) {
    const ProgramRun run = runHeadless(program, folder_.path(), "", {{"SPHERA_SHOT", "menu.png"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              " 1)BENZENE  DAT\n"
              " 2)C60      DAT\n"
              " 3)WATER    DAT\n"
              "\n\n"
              "CHOOSE A MOLECULE ( 1 - 3 ) :\n");
    EXPECT_EQ(folder_.read("menu.png.txt").substr(0, 48),
              " 1)BENZENE  DAT\n 2)C60      DAT\n 3)WATER    DAT\n");
    EXPECT_NE(folder_.read("TEMP.DIR").find("BENZENE  DAT"), std::string::npos);
  }
}

TEST_F(Catalogue, OneMoleculeMakesAOneLineMenu) {
  addMolecules({"benzene.dat"});
  const ProgramRun run = runHeadless(kSphera4, folder_.path(), "");
  EXPECT_EQ(run.out, " 1)BENZENE  DAT\n\n\nCHOOSE A MOLECULE ( 1 - 1 ) :\n");
}

TEST_F(Catalogue, AnswersOutOfRangeShowTheMenuAgain) {
  addMolecules({"a.dat", "b.dat"});
  // Each refused answer clears the screen and shows the menu once more; the
  // listing is not made again.
  const ProgramRun run = runHeadless(kSphera4, folder_.path(), "abc\n0\n\n2.4\n-1\n");
  EXPECT_EQ(count(run.out, "CHOOSE A MOLECULE ( 1 - 2 ) :"), 6u);
  EXPECT_EQ(run.status, 0);
}

TEST_F(Catalogue, FractionalAnswersRoundHalfToEven) {
  addMolecules({"a.dat", "b.dat", "c.dat", "d.dat"});
  const struct {
    const char* answer;
    const char* chosen;
  } cases[] = {{"2.5", "B.DAT"}, {"2.7", "C.DAT"}, {"3.5", "D.DAT"}, {"1", "A.DAT"}};
  for (const auto& c : cases) {
    // sphera4 prints the chosen name on the bottom row before each frame.
    const ProgramRun run = runHeadless(kSphera4, folder_.path(), std::string(c.answer) + "\n30\n");
    const std::string afterPrompt = run.out.substr(run.out.find("View angle (Theta)? 30\n"));
    EXPECT_NE(afterPrompt.find(std::string("\n") + c.chosen), std::string::npos) << c.answer << "\n"
                                                                                 << run.out;
  }
}

TEST_F(Catalogue, AnswerJustAboveTheLastEntryIsRefused) {
  addMolecules({"a.dat", "b.dat"});
  const ProgramRun run = runHeadless(kSphera4, folder_.path(), "2.4\n");
  EXPECT_EQ(count(run.out, "CHOOSE A MOLECULE"), 2u);
}

TEST_F(Catalogue, EmptyAnswerEndsSphera16Only) {
  addMolecules({"a.dat"});
  const ProgramRun ended = runHeadless(kSphera16, folder_.path(), "\n1\n");
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(count(ended.out, "CHOOSE A MOLECULE"), 1u);
  EXPECT_EQ(ended.out.find("View angle"), std::string::npos);

  const ProgramRun asked = runHeadless(kSphera4, folder_.path(), "\n1\n");
  EXPECT_EQ(count(asked.out, "CHOOSE A MOLECULE"), 2u);
  EXPECT_NE(asked.out.find("View angle (Theta)? "), std::string::npos);
}

TEST_F(Catalogue, AngleThatIsNotANumberIsAskedAgain) {
  addMolecules({"a.dat"});
  const ProgramRun run = runHeadless(kSphera16, folder_.path(), "1\nabc\n");
  EXPECT_NE(run.out.find("View angle (Theta)? abc\n\nRedo from start\nView angle (Theta)? "),
            std::string::npos)
      << run.out;
}

TEST_F(Catalogue, LowerCaseDatDoesNotCountButAHeaderWithDatDoes) {
  // The listing's header names the folder as the disk spells it: "data"
  // stays lower case and adds nothing, "DATA" becomes an entry of its own.
  std::filesystem::create_directory(folder_.path() / "data");
  std::filesystem::create_directory(folder_.path() / "DATA");
  for (const char* sub : {"data", "DATA"}) {
    std::ofstream(folder_.path() / sub / "x.dat") << kMolecule;
  }
  const ProgramRun lower = runHeadless(kSphera4, folder_.path() / "data", "");
  EXPECT_NE(lower.out.find("CHOOSE A MOLECULE ( 1 - 1 ) :"), std::string::npos) << lower.out;
  const ProgramRun upper = runHeadless(kSphera4, folder_.path() / "DATA", "");
  EXPECT_NE(upper.out.find(" 1) Directory o\n 2)X        DAT"), std::string::npos) << upper.out;
}

TEST_F(Catalogue, TheMenuHoldsTheFirstTwentyMolecules) {
  for (int i = 1; i <= 23; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%02d.DAT", i);
    folder_.write(name, kMolecule);
  }
  const ProgramRun run = runHeadless(kSphera16, folder_.path(), "20\n");
  EXPECT_NE(run.out.find("20)M20      DAT\n\n\nCHOOSE A MOLECULE ( 1 - 20 ) :"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("M21"), std::string::npos);
}

TEST_F(Catalogue, NoMoleculesMeansNoValidAnswer) {
  const ProgramRun run = runHeadless(kSphera4, folder_.path(), "1\n0\n");
  EXPECT_EQ(count(run.out, "CHOOSE A MOLECULE ( 1 - 0 ) :"), 3u);
  EXPECT_EQ(run.status, 0);
}

TEST_F(Catalogue, ShortNamesAreWhatTheMenuShowsAndOpens) {
  folder_.write("caffeine molecule.dat", kMolecule);
  const ProgramRun run = runHeadless(kSphera4, folder_.path(), "1\n0\n");
  EXPECT_NE(run.out.find(" 1)CAFFEI~1 DAT\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nCAFFEI~1.DAT"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("File not found"), std::string::npos) << run.out;
}

// The text cursor shown at a prompt belongs to the display, not to the
// screen's pixels: a snapshot taken while each prompt waits shows the rest of
// the prompt's row blank down to its last scan line.
TEST_F(Catalogue, SnapshotsAtThePromptsShowNoCursor) {
  addMolecules({"water.dat"});
  const struct {
    const char* keys;
    const char* prompt;
  } cases[] = {{"{shot p.png}", "CHOOSE A MOLECULE"}, {"1\n{shot p.png}", "View angle"}};
  for (const std::string& program : {kSphera4, kSphera16}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(program + " at " + c.prompt);
      const ProgramRun run = runHeadless(program, folder_.path(), c.keys);
      ASSERT_EQ(run.status, 0) << run.err;
      const auto shot = readPng(folder_.path() / "p.png");
      ASSERT_TRUE(shot.has_value());
      std::istringstream rows(folder_.read("p.png.txt"));
      std::string text;
      int row = 0;
      while (std::getline(rows, text) && text.find(c.prompt) == std::string::npos) ++row;
      ASSERT_NE(text.find(c.prompt), std::string::npos);
      const int cellWidth = 8;
      const int cellHeight = shot->height / 25;
      int lit = 0;
      for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
        for (int x = static_cast<int>(text.size()) * cellWidth; x < shot->width; ++x) {
          lit += shot->at(x, y) != 0 ? 1 : 0;
        }
      }
      EXPECT_EQ(lit, 0);
    }
  }
}

TEST_F(Catalogue, AFileMadeAfterTheListingNeverTakesOverTheChosenName) {
  // "ethanol a.dat" sorts before the molecule: were the short names worked
  // out afresh when the frames open the file, it would be ETHANO~1.DAT and
  // the sheet would be drawn from the snapshot's bytes. The snapshot is
  // taken at the angle prompt, after the listing and before the first frame.
  const std::filesystem::path source = SPHERA_SOURCE_DIR;
  std::filesystem::copy_file(source / "tests/fixtures/ETHANOL.DAT",
                             folder_.path() / "ethanol molecule.dat");
  for (const std::string& program : {kSphera4, kSphera16}) {
    std::filesystem::remove(folder_.path() / "ethanol a.dat");
    const ProgramRun plain =
        runHeadless(program, folder_.path(), "1\n30\n", {{"SPHERA_SHOT", "plain.png"}});
    const ProgramRun raced = runHeadless(program, folder_.path(), "1\n{shot ethanol a.dat}30\n",
                                         {{"SPHERA_SHOT", "raced.png"}});
    ASSERT_TRUE(std::filesystem::exists(folder_.path() / "ethanol a.dat"));
    EXPECT_EQ(raced.status, 0) << raced.err;
    EXPECT_NE(plain.out.find(" 1)ETHANO~1 DAT\n"), std::string::npos) << plain.out;
    EXPECT_EQ(raced.out, plain.out);
    const auto plainSheet = readPng(folder_.path() / "plain.png");
    const auto racedSheet = readPng(folder_.path() / "raced.png");
    ASSERT_TRUE(plainSheet && racedSheet);
    EXPECT_TRUE(racedSheet->rgb == plainSheet->rgb) << program;
  }
}

}  // namespace
}  // namespace sphera::testing
