// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The converter's choices in sphera-snap: each draws what mol2dat with the
// same choice converts, and every hint either program prints names an
// option that program takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = SPHERA_SOURCE_DIR;

// A protein of two chains, one atom per residue: 202 residues in all.
std::string twoChains() {
  std::string text;
  int serial = 0;
  for (const char chain : {'A', 'B'}) {
    // Two chains of 101 are over the 200 atoms a program takes, while one alone fits; the cases
    // with `--chain=A` and without it depend on that.
    for (int residue = 1; residue <= 101; ++residue) {
      // PDB fields are found by column, so the widths in the format must stay. A record is 78
      // characters, and with the newline and the closing zero it takes 80 of the 96.
      char line[96];
      // The serial number runs on through both chains while the residue number starts again at 1.
      // Residues lie 1.5 apart along x, and chain B lies 8 to the side of A.
      std::snprintf(line, sizeof line,
                    "ATOM  %5d  CA  ALA %c%4d    %8.3f%8.3f%8.3f  1.00  0.00           C\n",
                    ++serial, chain, residue, residue * 1.5, chain == 'A' ? 0.0 : 8.0, 0.0);
      text += line;
    }
  }
  return text + "END\n";
}

// The options a program's --help lists.
std::set<std::string> optionsOf(const std::string& program) {
  const ProgramRun help = runHeadless(program, fs::current_path(), "", {}, {"--help"});
  std::set<std::string> options;
  // An option counts only at the start of a line, after exactly two spaces, so one merely
  // mentioned in a description is not taken. Group 1 is the first spelling and group 3 the long
  // one after a comma, if there is one.
  const std::regex listed(R"re(\n  (-[-a-z0-9]+)(, (--[-a-z0-9]+))?)re");
  for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), listed);
       it != std::sregex_iterator(); ++it) {
    options.insert((*it)[1]);
    // Without this check an option with a single spelling would put an empty string in the set.
    if ((*it)[3].matched) options.insert((*it)[3]);
  }
  return options;
}

// Each test gets a fresh folder with small inputs, and both programs run inside it, so one's
// output can be the other's input by its bare name.
class SnapChoices : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kSnapBuilt) GTEST_SKIP() << kWithoutSnap;
    for (const char* name : {"peptide.pdb", "three.sdf", "frames.xyz", "acetic-2d.mol"}) {
      fs::copy_file(kSource / "tests/fixtures/formats" / name, folder_.path() / name);
    }
    folder_.write("chains.pdb", twoChains());
    // With 201 atoms the file is one too large to be drawn whole, but `--first 200` makes it fit.
    std::string big = "201\nbig\n";
    for (int i = 0; i < 201; ++i) big += "C " + std::to_string(i * 1.5) + " 0 0\n";
    folder_.write("big.xyz", big);
    folder_.write("molecule.foo", "not a format anyone reads\n");
    folder_.write("waters.pdb",
                  "HETATM    1  O   HOH A 101       0.000   0.000   0.000  1.00  0.00           O\n"
                  "END\n");
  }
  ProgramRun run(const std::string& program, const std::vector<std::string>& args) {
    return runHeadless(program, folder_.path(), "", {}, args);
  }
  TempFolder folder_;
};

TEST_F(SnapChoices, EachDrawsWhatMol2datConvertsWithIt) {
  // Options with a value appear both as two words and joined by `=`, so both forms are tried on
  // both programs.
  const std::vector<std::vector<std::string>> cases = {
      {"peptide.pdb", "--residues"},
      {"peptide.pdb", "--residues=chain", "--ligands", "--waters"},
      {"peptide.pdb", "--chain", "B"},
      {"peptide.pdb", "--first", "4", "--orient"},
      {"three.sdf", "--index", "2"},
      {"frames.xyz", "--index=2", "--orient"},
      {"chains.pdb", "--residues", "--chain=A"},
      {"big.xyz", "--first", "200"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    std::vector<std::string> snap = args;
    // Three runs make one comparison: sphera-snap draws the input with the choice, mol2dat
    // converts it with the same choice, and sphera-snap draws that .DAT with no choice at all.
    snap.insert(snap.end(), {"--sheet", "snap.png"});
    const ProgramRun drawn = run(kSpheraSnap, snap);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    std::vector<std::string> convert = args;
    convert.insert(convert.end(), {"-o", "CHOSEN.DAT"});
    const ProgramRun converted = run(MOL2DAT_PATH, convert);
    ASSERT_EQ(converted.status, 0) << converted.err;
    // The file names are the same in every case, so a failed run must end the test here; otherwise
    // a picture left by the case before would be compared.
    ASSERT_EQ(run(kSpheraSnap, {"CHOSEN.DAT", "--sheet", "dat.png"}).status, 0);
    EXPECT_EQ(fileBytes(folder_.path() / "snap.png"), fileBytes(folder_.path() / "dat.png"));
  }
  // Into a gallery too, each molecule of the file.
  const ProgramRun gallery = run(
      kSpheraSnap, {"peptide.pdb", "chains.pdb", "--residues", "--first", "150", "--out-dir", "g"});
  ASSERT_EQ(gallery.status, 0) << gallery.err;
  // The gallery's sheet for the peptide is checked against the same conversion made by hand, as in
  // the loop above.
  ASSERT_EQ(run(MOL2DAT_PATH, {"peptide.pdb", "--residues", "--first", "150", "-o", "PEPTIDE.DAT"})
                .status,
            0);
  ASSERT_EQ(run(kSpheraSnap, {"PEPTIDE.DAT", "--sheet", "dat.png"}).status, 0);
  EXPECT_EQ(fileBytes(folder_.path() / "g/peptide-sheet.png"),
            fileBytes(folder_.path() / "dat.png"));
  // `--first` counts for each file by itself: of the 202 residues in the two chains 150 are kept,
  // and the caption gives both numbers.
  EXPECT_NE(folder_.read("g/index.html")
                .find("<b>chains</b>first 150 discs of 202 residues from 202 atoms"),
            std::string::npos);
}

TEST_F(SnapChoices, ALineNotationIsTheOneMoleculeAndNamesThePictures) {
  if (!kOpenBabelBuilt) GTEST_SKIP() << kWithoutOpenBabel;
  const ProgramRun drawn = run(kSpheraSnap, {"--smiles", "CCO ethanol"});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  ASSERT_EQ(run(MOL2DAT_PATH, {"--smiles", "CCO ethanol", "-o", "ETHANOL.DAT"}).status, 0);
  ASSERT_EQ(run(kSpheraSnap, {"ETHANOL.DAT", "--sheet", "dat.png"}).status, 0);
  // No output was named, so the word after the notation, "ethanol", has become the stem of both
  // pictures.
  EXPECT_EQ(fileBytes(folder_.path() / "ethanol-sheet.png"), fileBytes(folder_.path() / "dat.png"));
  EXPECT_TRUE(fs::exists(folder_.path() / "ethanol-spin.gif"));
  // A SMILES file in a gallery: one molecule a line, named by its name.
  folder_.write("two.smi", "CCO ethanol\n# a comment\n\nC methane\n");
  const ProgramRun gallery = run(kSpheraSnap, {"two.smi", "--out-dir", "g"});
  ASSERT_EQ(gallery.status, 0) << gallery.err;
  EXPECT_EQ(fileBytes(folder_.path() / "g/ethanol-sheet.png"),
            fileBytes(folder_.path() / "ethanol-sheet.png"));
  // The comment and the empty line are not counted, so methane on the fourth line is molecule 2.
  // Its five atoms are the carbon written and the four hydrogens added to it.
  EXPECT_NE(folder_.read("g/index.html").find("<b>methane</b>5 atoms<br>two.smi, molecule 2"),
            std::string::npos);

  const ProgramRun unnamed = run(kSpheraSnap, {"--smiles", "CCO"});
  // With neither a name nor an output there is nothing to call the pictures, which counts as a
  // usage error.
  EXPECT_EQ(unnamed.status, 2);
  EXPECT_NE(unnamed.err.find("give --sheet or --spin, or a name after the string"),
            std::string::npos);
}

TEST_F(SnapChoices, EveryHintNamesAnOptionOfTheProgramThatGivesIt) {
  const std::vector<std::vector<std::string>> cases = {
      {"big.xyz"},
      {"chains.pdb"},
      {"chains.pdb", "--residues"},
      {"acetic-2d.mol"},
      {"molecule.foo"},
      {"waters.pdb", "--residues"},
      {"peptide.pdb", "--waters"},
      {"peptide.pdb", "--chain", "Q"},
      {"three.sdf", "--index", "9"},
  };
  for (const std::string& program : {kSpheraSnap, std::string(MOL2DAT_PATH)}) {
    const std::set<std::string> takes = optionsOf(program);
    // Guards the checks below: if the help were no longer laid out as optionsOf expects, the test
    // stops here and says for which program.
    ASSERT_TRUE(takes.contains("--first")) << program;
    std::size_t hints = 0;
    for (const auto& args : cases) {
      const ProgramRun failed = run(program, args);
      EXPECT_NE(failed.status, 0) << program << " " << args[0];
      // The first line: a usage error is followed by the usage itself.
      const std::string said = failed.err.substr(0, failed.err.find('\n'));
      // The match ends at the first character that is not a small letter, digit or hyphen, so
      // `--residues=chain` in a message is looked up as `--residues`.
      const std::regex named("(--[a-z0-9][-a-z0-9]*)");
      for (auto it = std::sregex_iterator(said.begin(), said.end(), named);
           it != std::sregex_iterator(); ++it) {
        ++hints;
        EXPECT_TRUE(takes.contains((*it)[1])) << program << " says: " << said;
      }
    }
    // The sum is over all nine cases of one program, so messages that stop naming options cannot
    // pass unseen.
    EXPECT_GE(hints, cases.size()) << "the cases give hints";
  }
}

}  // namespace
}  // namespace sphera::testing
