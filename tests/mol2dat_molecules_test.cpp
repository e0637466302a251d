// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// mol2dat: files of several molecules, chains and residue discs, read by
// the built-in readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "mol2dat/conversion.h"
#include "mol2dat/converter.h"
#include "mol2dat_support.h"
#include "test_support.h"

namespace sphera::mol2dat {
namespace {

namespace fs = std::filesystem;
using sphera::testing::TempFolder;

// Rooted at the source directory, because the tests below pass bare file names that resolve inside
// their TempFolder, where the fixtures are not found unless copied in.
const fs::path kFixtures = fs::path(SPHERA_SOURCE_DIR) / "tests/fixtures/formats";

using testing::Outcome;
using testing::run;

using testing::folderContents;

std::string molRecord(const std::string& title, const std::string& atomLine) {
  return title + "\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n" + atomLine + "\nM  END\n$$$$\n";
}

// Atom lines are fixed-width: three coordinates of ten characters each, then the element. Keep the
// padding when changing a number, or the fields move out of their columns.
const std::string kCarbon = "    1.0000    2.0000    3.0000 C   0  0";
const std::string kSulfur = "    4.0000    5.0000    6.0000 S   0  0";

// Runs every case through the whole converter and checks three things together: the file written,
// the summary line and whether the hint at --index appears. Without --index the first molecule is
// taken.
TEST(Mol2datMolecules, EachFileFormatCountsItsMoleculesAndIndexPicksOne) {
  struct Case {
    const char* file;
    std::string text;
    std::vector<std::string> args;
    std::string dat;
    std::string summary;
  };
  // The blank lines after the last $$$$ must not be counted as a third molecule.
  const std::string sdf = molRecord("one", kCarbon) + molRecord("two", kSulfur) + "\n\n";
  const std::string xyz = "1\nfirst\nC 1 2 3\n1\nsecond\nS 4 5 6\n";
  const std::string pdb =
      "MODEL        1\n"
      "ATOM      1  C   MOL A   1       1.000   2.000   3.000  1.00  0.00           C\n"
      "ENDMDL\nMODEL        2\n"
      "ATOM      1  S   MOL A   1       4.000   5.000   6.000  1.00  0.00           S\n"
      "ENDMDL\nEND\n";
  // The expected output is a type code, x, y, z and a radius, ended by CR LF. Coordinates take
  // four decimals and the radius two, so the input "1 2 3" has to come back as "1.0000 2.0000
  // 3.0000".
  const std::string carbon = "7 1.0000 2.0000 3.0000 1.70\r\n";
  const std::string sulfur = "14 4.0000 5.0000 6.0000 1.80\r\n";
  const Case cases[] = {
      {"a.sdf", sdf, {}, carbon, "1 atoms, molecule 1 of 2"},
      {"a.sdf", sdf, {"--index", "2"}, sulfur, "1 atoms, molecule 2 of 2"},
      {"a.xyz", xyz, {}, carbon, "1 atoms, molecule 1 of 2"},
      {"a.xyz", xyz, {"--index=2"}, sulfur, "1 atoms, molecule 2 of 2"},
      {"a.pdb", pdb, {"--index", "2"}, sulfur, "1 atoms, molecule 2 of 2"},
      {"a.xyz", "1\nonly\nC 1 2 3\nnotes after the frame\n", {}, carbon, "1 atoms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.summary);
    // A new folder for each case, so that an OUT.DAT left by an earlier case cannot pass for this
    // one's result.
    TempFolder folder;
    folder.write(c.file, c.text);
    std::vector<std::string> args{c.file, "-o", "OUT.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.read("OUT.DAT"), c.dat);
    EXPECT_EQ(r.out, "mol2dat: wrote OUT.DAT (" + c.summary + ")\n");
    // Only when the user did not choose is there a hint at the others.
    const bool hinted = r.err.find("--index N converts the N-th") != std::string::npos;
    // The summary tells whether there was a choice: " of " appears only in the cases whose file
    // holds two molecules. So the first a.sdf case must hint, the one with --index must not, and
    // neither must the single frame followed by notes.
    EXPECT_EQ(hinted, c.args.empty() && c.summary.find(" of ") != std::string::npos) << r.err;
  }
}

// Errors must name the line in the whole file, not within the record, and the molecules passed
// over must still be counted so that an index beyond the end can be reported.
TEST(Mol2datMolecules, LaterRecordsKeepTheFilesLineNumbers) {
  TempFolder folder;
  // The bad text fills the y column at full width, so only the number fails to parse and the other
  // fields stay in place.
  const std::string broken = "    1.0000    x.0000    3.0000 C   0  0";
  folder.write("a.sdf", molRecord("one", kCarbon) + molRecord("two", broken));
  Outcome second = run({"a.sdf", "--index", "2", "-o", "OUT.DAT"});
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "mol2dat: a.sdf:12: coordinate 'x.0000' is not a number\n");
  EXPECT_FALSE(fs::exists(folder.path() / "OUT.DAT"));

  // Records other than the one wanted are counted, not read: a broken one
  // is no concern of a run that does not convert it.
  Outcome first = run({"a.sdf", "-o", "OUT.DAT"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "mol2dat: wrote OUT.DAT (1 atoms, molecule 1 of 2)\n");
  EXPECT_EQ(first.err.find("x.0000"), std::string::npos) << first.err;

  Outcome beyond = run({"a.sdf", "--index", "3", "-o", "OUT.DAT"});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_EQ(beyond.err, "mol2dat: a.sdf: holds 2 molecules, so there is no number 3\n");

  folder.write("b.xyz", "1\n\nC 0 0 0\n2\n\nC 0 0 0\nQ 0 0 0\n");
  Outcome xyz = run({"b.xyz", "--index", "2", "-o", "OUT.DAT"});
  EXPECT_EQ(xyz.err, "mol2dat: b.xyz:7: unknown element 'Q'\n");
  Outcome none = run({"b.xyz", "--index", "3", "-o", "OUT.DAT"});
  EXPECT_EQ(none.err, "mol2dat: b.xyz: holds 2 molecules, so there is no number 3\n");
}

// With --all each title becomes a file name of at most eight characters before the extension. The
// second molecule would repeat CHLOROME, so its last letter gives way to the molecule's number;
// the third is named after the input file, again with its number.
TEST(Mol2datMolecules, AllWritesEveryMoleculeUnderDistinctNames) {
  TempFolder folder;
  fs::copy_file(kFixtures / "three.sdf", folder.path() / "three.sdf");
  Outcome r = run({"three.sdf", "--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "mol2dat: wrote CHLOROME.DAT (2 atoms, molecule 1)\n"
            "mol2dat: wrote CHLOROM2.DAT (2 atoms, molecule 2)\n"
            "mol2dat: wrote THREE3.DAT (3 atoms, molecule 3)\n"
            "mol2dat: wrote 3 files from 3 molecules in three.sdf\n");
  EXPECT_EQ(folder.read("CHLOROM2.DAT"),
            "7 0.0000 0.0000 0.0000 1.70\r\n10 0.0000 1.7800 0.0000 1.75\r\n");
  // Comparing the whole folder also catches stray files that the summary does not mention.
  EXPECT_EQ(folderContents(folder.path()),
            (std::set<std::string>{"three.sdf", "CHLOROME.DAT", "CHLOROM2.DAT", "THREE3.DAT"}));

  // A bad molecule is reported and the others are still written.
  folder.write("mixed.xyz", "1\nok\nC 0 0 0\n1\nbad\nQ 0 0 0\n1\nok\nS 0 0 0\n");
  // The status is 1 although two files were written, so a caller can tell that the run was
  // incomplete. The last file is OK3 and not OK2 because the number is the molecule's place in the
  // input, failed ones included.
  Outcome mixed = run({"mixed.xyz", "--all"});
  EXPECT_EQ(mixed.status, 1);
  EXPECT_EQ(mixed.err, "mol2dat: mixed.xyz:6: unknown element 'Q'\n");
  EXPECT_EQ(mixed.out,
            "mol2dat: wrote OK.DAT (1 atoms, molecule 1)\n"
            "mol2dat: wrote OK3.DAT (1 atoms, molecule 3)\n"
            "mol2dat: wrote 2 files from 3 molecules in mixed.xyz\n");
}

// The first title, "one", would give ONE.DAT, which is the input itself. The name must count as
// taken, or the conversion would overwrite its own source; the molecule's number is added instead,
// giving ONE1.DAT. The format is named outright because the .DAT extension does not say that this
// is an SDF file.
TEST(Mol2datMolecules, AllPassesOverTheInputsOwnName) {
  TempFolder folder;
  const std::string sdf = molRecord("one", kCarbon) + molRecord("two", kSulfur);
  folder.write("ONE.DAT", sdf);
  Outcome r = run({"ONE.DAT", "--format", "sdf", "--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "mol2dat: wrote ONE1.DAT (1 atoms, molecule 1)\n"
            "mol2dat: wrote TWO.DAT (1 atoms, molecule 2)\n"
            "mol2dat: wrote 2 files from 2 molecules in ONE.DAT\n");
  EXPECT_EQ(folder.read("ONE.DAT"), sdf);
  EXPECT_EQ(folder.read("ONE1.DAT"), "7 1.0000 2.0000 3.0000 1.70\r\n");
}

// --orient and --first act on the molecule taken, whichever it is and
// however it is drawn.
TEST(Mol2datMolecules, OrientAndFirstTakeTheChosenMolecule) {
  TempFolder folder;
  // The two carbons kept have their mean at x = 1, so they lie 1 to either side of it, and turning
  // the longest axis to z gives -1 and 1. The third atom would spoil the result twice if it were
  // used: Q is no known element, and its position would move both centre and axes.
  folder.write("a.xyz", "1\n\nS 5 5 5\n3\n\nC 0 0 0\nC 2 0 0\nQ 9 9 9\n");
  Outcome second = run({"a.xyz", "--index", "2", "--first", "2", "--orient", "-o", "OUT.DAT"});
  ASSERT_EQ(second.status, 0) << second.err;
  // The atom past --first is neither looked up nor counted in the axes.
  EXPECT_EQ(folder.read("OUT.DAT"),
            "7 0.0000 0.0000 -1.0000 1.70\r\n7 0.0000 0.0000 1.0000 1.70\r\n");

  // Residue discs follow their turned atoms: the same discs, only moved.
  const std::string pdb = (kFixtures / "peptide.pdb").string();
  ASSERT_EQ(run({pdb, "--residues", "-o", "ASIS.DAT"}).status, 0);
  Outcome turned = run({pdb, "--residues", "--orient", "-o", "TURNED.DAT"});
  ASSERT_EQ(turned.status, 0) << turned.err;
  // Keeps the type and radius of each disc in file order and drops the position, the only part
  // that turning may change. The CR left at the end of each line does no harm, as reading the
  // radius stops before it.
  auto typesAndRadii = [](const std::string& dat) {
    std::vector<std::pair<int, double>> discs;
    std::istringstream lines(dat);
    for (std::string line; std::getline(lines, line);) {
      int type = 0;
      double x = 0, y = 0, z = 0, radius = 0;
      std::istringstream(line) >> type >> x >> y >> z >> radius;
      discs.emplace_back(type, radius);
    }
    return discs;
  };
  const std::string asIs = folder.read("ASIS.DAT");
  const std::string moved = folder.read("TURNED.DAT");
  // Without this check the comparison below would also pass if --orient did nothing.
  EXPECT_NE(moved, asIs);
  EXPECT_EQ(typesAndRadii(moved), typesAndRadii(asIs));
}

// The set of used names is carried from call to call, and that is what keeps the names apart. An
// empty title falls back on the given stem, cut to make room for the number: DRUGLIST and 3 give
// DRUGLIS3. The title ASPIRIN2 clashes with the name made for the second molecule, so number 4
// replaces its last character.
TEST(Mol2datMolecules, NamesForEveryMoleculeStayDistinct) {
  std::set<std::string> used;
  const std::vector<std::pair<std::string, int>> molecules = {
      {"aspirin", 1}, {"aspirin", 2}, {"", 3}, {"ASPIRIN2", 4}, {"---", 5}, {"", 5}};
  std::vector<std::string> names;
  for (const auto& [title, number] : molecules)
    names.push_back(moleculeFileName(title, "DRUGLIST", number, used));
  EXPECT_EQ(names, (std::vector<std::string>{"ASPIRIN.DAT", "ASPIRIN2.DAT", "DRUGLIS3.DAT",
                                             "ASPIRIN4.DAT", "---.DAT", "DRUGLIS5.DAT"}));
}

// The peptide fixture: ALA and GLY in chain A, LYS in chain B, a water and
// a two-atom ligand. Centres and radii worked out by hand: ALA's N and CA
// lie 1 from their mean, so 1 + 1.70 covers both; GLY's C lies
// sqrt(1 + 64/9) from its mean (4, 1, 4/3).
TEST(Mol2datResidues, OneDiscPerResidueAtItsCentreCoveringItsAtoms) {
  // These strings leave out the type code, because it depends on the colouring: each case puts its
  // own in front. LYS and the ligand are pairs of atoms 2 apart, so each atom lies 1 from the mean
  // and the larger radius, 1.70, gives 2.70.
  const std::string ala = "1.0000 0.0000 0.0000 2.70\r\n";
  const std::string gly = "4.0000 1.0000 1.3333 4.55\r\n";
  const std::string lys = "10.0000 1.0000 0.0000 2.70\r\n";
  const std::string lig = "-5.0000 0.0000 1.0000 2.70\r\n";
  // A water of one atom is its own centre, so the disc keeps the atom's plain radius of 1.52.
  const std::string water = "4 20.0000 20.0000 20.0000 1.52\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string dat;
    std::string summary;
  };
  // The atom count in the summary is taken before waters are left out, but after --chain has
  // chosen: 10 for the whole file, 2 for chain B. --first counts discs when residues are drawn, so
  // 2 keeps ALA and GLY whole and not the first two atoms.
  const Case cases[] = {
      {{"--residues"},
       "7 " + ala + "7 " + gly + "9 " + lys + "14 " + lig,
       "4 residues from 10 atoms, 1 waters left out"},
      {{"--residues=chain"},
       "9 " + ala + "9 " + gly + "12 " + lys + "9 " + lig,
       "4 residues from 10 atoms, 1 waters left out"},
      {{"--residues", "--waters"},
       "7 " + ala + "7 " + gly + "9 " + lys + water + "14 " + lig,
       "5 residues from 10 atoms"},
      {{"--residues", "--ligands"},
       "7 " + ala + "7 " + gly + "9 " + lys +
           "7 -5.0000 0.0000 0.0000 1.70\r\n12 -5.0000 0.0000 2.0000 1.52\r\n",
       "3 residues and 2 ligand atoms from 10 atoms, 1 waters left out"},
      {{"--residues", "--chain", "B"}, "9 " + lys, "1 residues from 2 atoms"},
      {{"--chain", "B"},
       "9 10.0000 0.0000 0.0000 1.55\r\n7 10.0000 2.0000 0.0000 1.70\r\n",
       "2 atoms"},
      {{"--residues", "--first", "2"},
       "7 " + ala + "7 " + gly,
       "first 2 discs of 4 residues from 10 atoms, 1 waters left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    TempFolder folder;
    std::vector<std::string> args{(kFixtures / "peptide.pdb").string(), "-o", "P.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(folder.read("P.DAT"), c.dat);
    EXPECT_EQ(r.out, "mol2dat: wrote P.DAT (" + c.summary + ")\n");
  }
}

// A residue is a run of atoms under one key: numbering that wraps past
// 9999 comes back to numbers already used, and hybrid-36 numbers do not
// parse; neither merges residues that lie apart.
TEST(Mol2datResidues, AResidueEndsWhereItsFieldsChange) {
  TempFolder folder;
  // Takes the residue number as text, so that a case can pass a hybrid-36 number or blanks. The
  // widths in the format keep every field in its PDB column, so residue names must be three
  // characters long.
  const auto atom = [](int serial, const char* residue, const char* number, double x) {
    char line[100];
    std::snprintf(line, sizeof line,
                  "ATOM  %5d  CA  %s A%4s    %8.3f   0.000   0.000  1.00  0.00           C\n",
                  serial, residue, number, x);
    return std::string(line);
  };
  // The first and third atoms have the same name, number and chain. Only the GLY between them
  // keeps them apart, so grouping by key over the whole file would give 2 residues and not 3.
  folder.write("wrapped.pdb",
               atom(1, "ALA", "9999", 0) + atom(2, "GLY", "0", 40) + atom(3, "ALA", "9999", 80));
  folder.write("h36.pdb", atom(1, "ALA", "A000", 0) + atom(2, "ALA", "A001", 40));
  // With name and number both blank there is nothing to group by, and the run must fail rather
  // than draw one disc for everything.
  folder.write("bare.pdb", atom(1, "   ", "    ", 0) + atom(2, "   ", "    ", 40));
  Outcome wrapped = run({"wrapped.pdb", "--residues", "-o", "W.DAT"});
  EXPECT_EQ(wrapped.out, "mol2dat: wrote W.DAT (3 residues from 3 atoms)\n") << wrapped.err;
  Outcome h36 = run({"h36.pdb", "--residues", "-o", "H.DAT"});
  EXPECT_EQ(h36.out, "mol2dat: wrote H.DAT (2 residues from 2 atoms)\n") << h36.err;
  Outcome bare = run({"bare.pdb", "--residues", "-o", "B.DAT"});
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(bare.err.rfind("mol2dat: bare.pdb: names no residues", 0), 0u) << bare.err;
}

TEST(Mol2datResidues, WhatCannotBeDrawnSaysWhatWouldHelp) {
  TempFolder folder;
  std::string protein;
  // One residue more than the 200 the viewer holds, 150 in chain A and 51 in chain B. Each has a
  // single atom, so the same file is too large both as residues and as atoms, while chain A alone
  // fits.
  for (int i = 0; i < 201; ++i) {
    char line[100];
    std::snprintf(line, sizeof line,
                  "ATOM  %5d  CA  ALA %c%4d    %8.3f   0.000   0.000  1.00  0.00           C\n",
                  i + 1, i < 150 ? 'A' : 'B', i + 1, i * 3.8);
    protein += line;
  }
  folder.write("big.pdb", protein);
  folder.write("a.xyz", "1\n\nC 0 0 0\n");
  folder.write("w.pdb",
               "HETATM    1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n");
  const std::string pdb = (kFixtures / "peptide.pdb").string();
  // Each message is compared in full, as the advice is part of what is tested: it must suit the
  // options already given. The fixture is named by its path just as it was passed in.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"big.pdb", "--residues"},
       "big.pdb: 201 residues, but the viewer holds at most 200; use --chain X to keep one "
       "chain (A, B); or --first N for the first N"},
      {{"big.pdb"},
       "big.pdb: 201 atoms, but the viewer holds at most 200; use --first N to keep the first "
       "N, or --residues for one disc per residue"},
      {{"a.xyz", "--residues"},
       "a.xyz: names no residues; --residues needs a protein or nucleic acid file (PDB, mmCIF)"},
      {{"a.xyz", "--chain", "A"}, "a.xyz: names no chains to choose from"},
      {{pdb, "--chain", "C,D"}, pdb + ": no chain C, D here; its chains are A, B"},
      {{"w.pdb", "--residues"}, "w.pdb: nothing but water; --waters keeps it"},
  };
  for (const auto& [args, message] : cases) {
    std::vector<std::string> full = args;
    full.insert(full.end(), {"-o", "OUT.DAT"});
    Outcome r = run(full);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mol2dat: " + message + "\n");
  }
  // One check after the loop is enough, since all the cases share the folder and the output name.
  EXPECT_FALSE(fs::exists(folder.path() / "OUT.DAT"));
  // Follows the advice of the first message, to show that it leads to a file.
  EXPECT_EQ(run({"big.pdb", "--residues", "--chain", "A", "-o", "A.DAT"}).out,
            "mol2dat: wrote A.DAT (150 residues from 150 atoms)\n");
}

// Wrong usage ends with status 2 and the usage text, unlike a conversion that fails, which ends
// with 1. No input file is written here, so the options have to be refused before the input is
// opened.
TEST(Mol2datMolecules, OptionsThatCannotGoTogether) {
  const std::vector<std::vector<std::string>> usageErrors = {
      {"a.sdf", "--all", "-o", "A.DAT"},
      {"a.sdf", "--all", "--index", "2"},
      {"a.sdf", "--index", "0"},
      {"a.pdb", "--waters"},
      {"a.pdb", "--ligands"},
      {"a.pdb", "--chain", ","},
      {"a.xyz", "--reader", "fast"},
      {"a.xyz", "--smiles", "CCO"},
      {"--smiles", "C", "--inchi", "x"},
      {"a.xyz", "--residues=colour"},
  };
  for (const auto& args : usageErrors) {
    Outcome r = run(args);
    // The second argument labels a failure, so every list above needs at least two entries.
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_NE(r.err.find("Usage: mol2dat INPUT"), std::string::npos);
  }
}

// A drawing has no depth to show, so it is refused and no file is left behind. The message is
// searched for and not compared whole, because it begins with the fixture's full path and its
// ending is left open.
TEST(Mol2datMolecules, AFlatDrawingIsRefused) {
  TempFolder folder;
  Outcome r = run({(kFixtures / "acetic-2d.mol").string(), "-o", "OUT.DAT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("acetic-2d.mol: has only 2D coordinates (a drawing); "), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(folder.path() / "OUT.DAT"));
}

}  // namespace
}  // namespace sphera::mol2dat
