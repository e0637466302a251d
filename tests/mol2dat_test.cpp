// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// mol2dat: the readers, the element table, the .DAT writer and the program's
// errors, and the committed samples against their XYZ sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "mol2dat/converter.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/elements.h"
#include "mol2dat/readers.h"
#include "mol2dat_support.h"
#include "test_support.h"

namespace sphera::mol2dat {
namespace {

namespace fs = std::filesystem;
using sphera::testing::fileBytes;
using sphera::testing::TempFolder;

using testing::Outcome;
using testing::run;

using testing::folderContents;

// Checks the converter from the inside out: text is parsed to atoms, elements are looked up for a
// code and radius, records are formatted, and then whole runs are made in process and judged by
// exit status, captured output and the files left behind. The program tests pass bare file names,
// so they depend on TempFolder making its folder the current one before run is called. Generated
// inputs put carbon number i, counted from 0, at x = i + 0.5, so an x value tells which atoms were
// kept.
std::string xyzOf(int count) {
  std::string text = std::to_string(count) + "\nmany\n";
  for (int i = 0; i < count; ++i) text += "C " + std::to_string(i) + ".5 0 0\n";
  return text;
}

// The last atom's coordinates also show where reading stopped: trailing XYZ lines, atoms after
// ENDMDL and a second SDF molecule must add nothing.
TEST(Mol2datReaders, EachFormatGivesTheAtomsInFileOrder) {
  struct Case {
    const char* name;
    InputFormat format;
    std::string text;
    std::vector<std::string> elements;
    double lastX, lastY, lastZ;
  };
  // In the PDB text, atom 1 has its element in the last columns, while atom 2 has none and is read
  // from its name field: CA one column in is carbon, CA at the start of the field is calcium, and
  // the four-character HG11 is hydrogen, not mercury. Atom 3 is alternate location B and is
  // dropped, so the five records before ENDMDL give four elements.
  const Case cases[] = {
      {"xyz",
       InputFormat::Xyz,
       "3\r\nwater, with extra columns\r\nO 0.0 0.0 0.1173\r\nH 0 0.7572 -0.4692 0.4\r\n"
       "H\t0\t-0.7572\t-4.692e-1\r\nnext frame ignored\r\n",
       {"O", "H", "H"},
       0,
       -0.7572,
       -0.4692},
      {"pdb",
       InputFormat::Pdb,
       "HEADER    TEST\n"
       "ATOM      1  N   ALA A   1      -0.966   0.493   1.500  1.00  0.00           N\n"
       "ATOM      2  CA  ALA A   1       0.257   0.418   0.692  1.00  0.00\n"
       "ATOM      3 CA  BALA A   1       9.000   9.000   9.000  0.50  0.00           C\n"
       "HETATM    4 CA    CA A   2       1.000   2.000   3.000  1.00  0.00\n"
       "ATOM      5 HG11 VAL A   3       4.000  -5.000   6.250  1.00  0.00\n"
       "ENDMDL\n"
       "ATOM      6  O   HOH A   4       7.000   7.000   7.000  1.00  0.00           O\n",
       {"N", "C", "CA", "H"},
       4,
       -5,
       6.25},
      {"mol",
       InputFormat::Mol,
       "methanol\n  test\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
       "   -0.3690    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
       "    1.0510   -0.1250   12.5000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
       "  1  2  1  0\nM  END\n",
       {"C", "O"},
       1.051,
       -0.125,
       12.5},
      {"sdf, first molecule only",
       InputFormat::Mol,
       "one\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    1.0000    2.0000    3.0000 Cl  0  0\nM  END\n$$$$\n"
       "two\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
       "    5.0000    5.0000    5.0000 Na  0  0\nM  END\n$$$$\n",
       {"Cl"},
       1,
       2,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SourceAtom> atoms = readMolecule(c.text, "in", c.format);
    std::vector<std::string> elements;
    for (const SourceAtom& a : atoms) elements.push_back(a.element);
    EXPECT_EQ(elements, c.elements);
    // back() on an empty vector is undefined, so this check has to stop the test.
    ASSERT_FALSE(atoms.empty());
    EXPECT_DOUBLE_EQ(atoms.back().x, c.lastX);
    EXPECT_DOUBLE_EQ(atoms.back().y, c.lastY);
    EXPECT_DOUBLE_EQ(atoms.back().z, c.lastZ);
  }
}

// A bare xyz is a name without an extension, not a format. Where no format follows from the name,
// the result is nullopt and not a guess.
TEST(Mol2datReaders, FormatFollowsTheExtensionInAnyCase) {
  EXPECT_EQ(formatFromExtension("a/b.XYZ"), InputFormat::Xyz);
  EXPECT_EQ(formatFromExtension("x.Pdb"), InputFormat::Pdb);
  EXPECT_EQ(formatFromExtension("x.ent"), InputFormat::Pdb);
  EXPECT_EQ(formatFromExtension("x.mol"), InputFormat::Mol);
  EXPECT_EQ(formatFromExtension("x.SDF"), InputFormat::Mol);
  EXPECT_EQ(formatFromExtension("x.txt"), std::nullopt);
  EXPECT_EQ(formatFromExtension("xyz"), std::nullopt);
}

TEST(Mol2datElements, CodesAreVisibleAndLookupIgnoresCase) {
  std::set<std::string_view> symbols;
  for (const Element& e : elementTable()) {
    EXPECT_GE(e.typeCode, 1) << e.symbol;  // 0 would be the background
    EXPECT_LE(e.typeCode, 15) << e.symbol;
    EXPECT_GT(e.radiusAngstrom, 1.0) << e.symbol;
    // insert reports false for a symbol already present, so a duplicate row fails here.
    EXPECT_TRUE(symbols.insert(e.symbol).second) << e.symbol;
  }
  // The four commonest elements do not share a colour in 16 colours and
  // keep three apart in 4 colours (types 4-12 fold by threes).
  auto code = [](std::string_view s) { return findElement(s)->typeCode; };
  // Modulo 3 these codes are 2, 1, 0 and 0: in 4 colours N and O coincide while H, C and N stay
  // apart, so changing one number can merge two more.
  EXPECT_EQ(code("H"), 8);
  EXPECT_EQ(code("C"), 7);
  EXPECT_EQ(code("N"), 9);
  EXPECT_EQ(code("O"), 12);
  EXPECT_EQ(code("CL"), code("Cl"));
  // A string of digits is taken as an atomic number, 17 being chlorine; 0 and the half-numeric 6a
  // below must find nothing.
  EXPECT_EQ(code("cl"), code("17"));
  EXPECT_EQ(code("D"), code("H"));
  EXPECT_FALSE(findElement("Xx"));
  EXPECT_FALSE(findElement("0"));
  EXPECT_FALSE(findElement("6a"));
  EXPECT_FALSE(findElement(""));
}

TEST(Mol2datWriter, RecordsAreFixedDecimalWithDosLineEnds) {
  // At four decimals -0.00004 rounds to zero and must lose its minus sign, 1e-9 must not turn into
  // exponent form, and -1.23456 becomes -1.2346. The radius has two decimals.
  const DatRecord records[] = {{8, 0.00004, -0.00004, -1.23456, 1.2},
                               {7, 123456.7, -0.5, 1e-9, 1.7}};
  EXPECT_EQ(formatDat(records),
            "8 0.0000 0.0000 -1.2346 1.20\r\n"
            "7 123456.7000 -0.5000 0.0000 1.70\r\n");
}

TEST(Mol2datProgram, WritesTheRecordsUnderAnUpperCaseDosName) {
  TempFolder folder;
  folder.write("water-2.xyz", "3\n\nO 0 0 0.1173\nH 0 0.7572 -0.4692\nh 0 -0.7572 -0.4692\n");
  Outcome r = run({"water-2.xyz"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(folder.read("WATER-2.DAT"),
            "12 0.0000 0.0000 0.1173 1.52\r\n"
            "8 0.0000 0.7572 -0.4692 1.20\r\n"
            "8 0.0000 -0.7572 -0.4692 1.20\r\n");
  // Comparing the whole folder also catches a temporary file left beside the output.
  EXPECT_EQ(folderContents(folder.path()), (std::set<std::string>{"water-2.xyz", "WATER-2.DAT"}));
}

TEST(Mol2datProgram, DefaultNameIsEightSafeCharacters) {
  // The folder and the last extension go, unusable characters such as spaces and inner dots are
  // dropped, and only then is the name cut to eight: My molecule 2 becomes MYMOLECULE2, then
  // MYMOLECU. Cutting first would give MYMOLEC.
  const std::pair<const char*, const char*> cases[] = {
      {"water.xyz", "WATER.DAT"},
      {"dir/My molecule 2.pdb", "MYMOLECU.DAT"},
      {"c_60.SDF", "C_60.DAT"},
      {"a.b.c.mol", "ABC.DAT"},
      {"\xc3\xa9thanol.xyz", "THANOL.DAT"},
      {"+++.xyz", ""},
  };
  for (const auto& [input, name] : cases) EXPECT_EQ(dosOutputName(input), name) << input;
}

TEST(Mol2datProgram, FormatOptionOverridesTheExtension) {
  TempFolder folder;
  folder.write("atoms.txt", "1\n\nS 1 2 3\n");
  Outcome r = run({"atoms.txt", "--format", "xyz", "-o", "S.DAT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(folder.read("S.DAT"), "14 1.0000 2.0000 3.0000 1.80\r\n");
  // An extension that gives no format is a failed conversion, status 1, not a usage error, status
  // 2.
  EXPECT_EQ(run({"atoms.txt"}).status, 1);
}

TEST(Mol2datProgram, MalformedInputNamesTheLineAndWritesNothing) {
  struct Case {
    const char* file;
    std::string text;
    std::string message;
  };
  // Thirty columns long, so text appended to it begins at column 31, where the x coordinate of a
  // PDB record starts.
  const std::string pdbStart = "ATOM      1  C   MOL A   1    ";
  const Case cases[] = {
      {"a.xyz", "three\n\nC 0 0 0\n", "a.xyz:1: bad atom count 'three'"},
      {"a.xyz", "-1\n\n", "a.xyz:1: bad atom count '-1'"},
      {"a.xyz", "2\n\nC 0 0 0\nC 1 1\n", "a.xyz:4: missing coordinates"},
      {"a.xyz", "2\n\nC 0 0 0\n", "a.xyz:4: file ends after 1 of 2 atoms"},
      {"a.xyz", "1\n\nC 0 1,5 0\n", "a.xyz:3: coordinate '1,5' is not a number"},
      {"a.xyz", "1\n\nC 0 nan 0\n", "a.xyz:3: coordinate 'nan' is not a number"},
      {"a.xyz", "2\n\nC 0 0 0\nXx 0 0 0\n", "a.xyz:4: unknown element 'Xx'"},
      {"a.xyz", "1\n\nC 0 0 2e6\n", "a.xyz:3: coordinate beyond the viewer's range of +-999999"},
      {"a.xyz", "0\n\n", "a.xyz: no atoms"},
      {"a.pdb", "REMARK nothing\n", "a.pdb: no atoms"},
      {"a.pdb", "HEADER\n" + pdbStart + "  1.000   2.000\n", "a.pdb:2: missing coordinates"},
      {"a.pdb", pdbStart + "   1.000   2.0x0   3.000\n",
       "a.pdb:1: coordinate '2.0x0' is not a number"},
      {"a.pdb", "ATOM      1  Q1  MOL A   1       1.000   2.000   3.000\n",
       "a.pdb:1: unknown element 'Q'"},
      {"a.mol", "x\n\n\n", "a.mol: file ends before the counts line (line 4)"},
      {"a.mol", "x\n\n\n  a  0\n", "a.mol:4: bad atom count 'a'"},
      {"a.mol", "x\n\n\n  0  0  0     0  0            999 V3000\n",
       "a.mol:4: V3000 molfiles are not supported, only V2000"},
      {"a.mol", "x\n\n\n  2  0\n    0.0000    0.0000    0.0000 C \nM  END\n",
       "a.mol:6: atom block ends after 1 of 2 atoms"},
      {"a.mol", "x\n\n\n  1  0\n    0.0000    0.0000    0.0000 R# \n",
       "a.mol:5: unknown element 'R#'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TempFolder folder;
    folder.write(c.file, c.text);
    Outcome r = run({c.file, "-o", "OUT.DAT"});
    EXPECT_EQ(r.status, 1);
    // Compared whole, so an added warning or a second message fails too.
    EXPECT_EQ(r.err, "mol2dat: " + c.message + "\n");
    EXPECT_EQ(folderContents(folder.path()), std::set<std::string>{c.file});
  }
}

TEST(Mol2datProgram, MissingInputAndBadCommandLines) {
  TempFolder folder;
  Outcome missing = run({"gone.xyz"});
  EXPECT_EQ(missing.status, 1);
  // rfind with start 0 can match only at the beginning, so this is a prefix test and more text may
  // follow.
  EXPECT_EQ(missing.err.rfind("mol2dat: cannot read gone.xyz: No such file or directory\n", 0), 0u)
      << missing.err;

  // No a.xyz exists here, yet status 2 is expected, not 1: the command line must be judged before
  // the input is opened. The value of --first runs from 1 to 200, whether given after a space or
  // after =, so 0 and 201 are both refused, as is 2x with its trailing letter.
  const std::vector<std::vector<std::string>> usageErrors = {
      {},
      {"a.xyz", "b.xyz"},
      {"a.xyz", "-o"},
      {"a.xyz", "--first", "0"},
      {"a.xyz", "--first=201"},
      {"a.xyz", "--first", "2x"},
      {"a.xyz", "--format", "nosuch"},
      {"a.xyz", "--verbose"},
  };
  for (const auto& args : usageErrors) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args.back());
    EXPECT_NE(r.err.find("Usage: mol2dat INPUT"), std::string::npos);
  }
  Outcome help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Usage that was asked for goes to standard output with status 0; after a bad command line it
  // goes to standard error.
  EXPECT_EQ(help.out, kUsage);
  Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mol2dat ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(folderContents(folder.path()).empty());
}

TEST(Mol2datProgram, MoreThanTwoHundredAtomsNeedFirst) {
  TempFolder folder;
  folder.write("big.xyz", xyzOf(201));
  Outcome refused = run({"big.xyz"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "mol2dat: big.xyz: 201 atoms, but the viewer holds at most 200; use --first N to keep "
            "the first N\n");
  EXPECT_FALSE(fs::exists(folder.path() / "BIG.DAT"));

  Outcome first = run({"big.xyz", "--first", "200"});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "mol2dat: wrote BIG.DAT (first 200 of 201 atoms)\n");
  std::string dat = folder.read("BIG.DAT");
  EXPECT_EQ(std::count(dat.begin(), dat.end(), '\n'), 200);
  // Indices start at 0, so the 200th atom has index 199 and x = 199.5. A last x of 200.5 would
  // mean that the wrong end was cut.
  EXPECT_TRUE(dat.ends_with("\r\n7 199.5000 0.0000 0.0000 1.70\r\n"));

  folder.write("two.xyz", xyzOf(2));
  // The number is an upper bound: asking for 5 of 2 atoms keeps both and is no error.
  EXPECT_EQ(run({"two.xyz", "--first=5"}).status, 0);
  EXPECT_EQ(folder.read("TWO.DAT"),
            "7 0.5000 0.0000 0.0000 1.70\r\n7 1.5000 0.0000 0.0000 1.70\r\n");
}

TEST(Mol2datProgram, FailedWritesLeaveNoFileAndKeepTheOldOne) {
  TempFolder folder;
  folder.write("a.xyz", xyzOf(1));
  folder.write("OLD.DAT", "old");
  folder.write("bad.xyz", "1\n\nC 0 0\n");
  fs::create_directory(folder.path() / "DIR.DAT");

  // Renaming onto a folder fails after the data was written.
  Outcome onFolder = run({"a.xyz", "-o", "DIR.DAT"});
  EXPECT_EQ(onFolder.status, 1);
  EXPECT_EQ(onFolder.err.rfind("mol2dat: DIR.DAT: cannot write", 0), 0u) << onFolder.err;
  Outcome noFolder = run({"a.xyz", "-o", "missing/A.DAT"});
  EXPECT_EQ(noFolder.status, 1);
  Outcome badInput = run({"bad.xyz", "-o", "OLD.DAT"});
  EXPECT_EQ(badInput.status, 1);

  EXPECT_EQ(folder.read("OLD.DAT"), "old");
  EXPECT_TRUE(fs::is_empty(folder.path() / "DIR.DAT"));
  // A temporary file from one of the three failed runs would show up as an extra name.
  EXPECT_EQ(folderContents(folder.path()),
            (std::set<std::string>{"a.xyz", "OLD.DAT", "bad.xyz", "DIR.DAT"}));

  // A good conversion replaces the old file whole.
  EXPECT_EQ(run({"a.xyz", "-o", "OLD.DAT"}).status, 0);
  EXPECT_EQ(folder.read("OLD.DAT"), "7 0.5000 0.0000 0.0000 1.70\r\n");
}

// An output that is not a regular file is written into, never replaced:
// through a link to the null device (the test never names a device itself,
// so a fault can only replace its own link), and "-" is standard output.
TEST(Mol2datProgram, DevicesAreWrittenInPlaceAndADashIsStandardOutput) {
  TempFolder folder;
  folder.write("a.xyz", xyzOf(1));
  fs::create_symlink("/dev/null", folder.path() / "NULL.DAT");
  const Outcome toDevice = run({"a.xyz", "-o", "NULL.DAT"});
  EXPECT_EQ(toDevice.status, 0) << toDevice.err;
  // Renaming a finished file over NULL.DAT would replace the link itself, so a surviving link
  // shows that the data went through it.
  EXPECT_TRUE(fs::is_symlink(folder.path() / "NULL.DAT"));
  EXPECT_EQ(toDevice.err, "");

  const Outcome toOut = run({"a.xyz", "-o", "-"});
  EXPECT_EQ(toOut.status, 0) << toOut.err;
  EXPECT_EQ(toOut.out, "7 0.5000 0.0000 0.0000 1.70\r\n");
  // The report moves to standard error here, though the run that wrote BIG.DAT put it on standard
  // output, so that it does not mix with the records.
  EXPECT_EQ(toOut.err, "mol2dat: wrote standard output (1 atoms)\n");
  EXPECT_EQ(folderContents(folder.path()), (std::set<std::string>{"a.xyz", "NULL.DAT"}));

  // Under a name mol2dat chose itself, a device is not written into.
  fs::create_symlink("/dev/null", folder.path() / "A.DAT");
  const Outcome chosen = run({"a.xyz"});
  EXPECT_EQ(chosen.status, 1);
  EXPECT_EQ(chosen.err.rfind("mol2dat: A.DAT: not a regular file", 0), 0u) << chosen.err;
  EXPECT_TRUE(fs::is_symlink(folder.path() / "A.DAT"));
}

TEST(Mol2datProgram, NeverWritesOverItsInput) {
  TempFolder folder;
  const std::string xyz = xyzOf(1);
  // Already in the form of a default name, so converting it without -o aims at the input itself.
  folder.write("WATER.DAT", xyz);
  folder.write("a.xyz", xyz);
  // A hard link is a second name for the same file, so comparing paths, even after ./ is resolved,
  // would miss it; the files themselves have to be compared.
  fs::create_hard_link(folder.path() / "a.xyz", folder.path() / "LINKED.DAT");
  // The default name, an explicit one, and another name of the same file.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"WATER.DAT", "--format", "xyz"},
                                             {"a.xyz", "-o", "./a.xyz"},
                                             {"a.xyz", "-o", "LINKED.DAT"}}) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
  }
  EXPECT_EQ(folder.read("WATER.DAT"), xyz);
  EXPECT_EQ(folder.read("a.xyz"), xyz);
  EXPECT_EQ(folderContents(folder.path()),
            (std::set<std::string>{"WATER.DAT", "a.xyz", "LINKED.DAT"}));
}

TEST(Mol2datProgram, WarnsWhenTheOutputNameIsNotOneTheViewerLists) {
  TempFolder folder;
  folder.write("a.xyz", xyzOf(1));
  // One departure each: lower case, a stem of eleven characters where eight fit, and an extension
  // other than DAT. The name was asked for, so the file is still written.
  for (const char* name : {"lower.dat", "TOOLONGNAME.DAT", "A.TXT"}) {
    Outcome r = run({"a.xyz", "-o", name});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("warning"), std::string::npos) << name;
    EXPECT_TRUE(fs::exists(folder.path() / name));
  }
}

// Every sample is its XYZ source converted, and nothing else lies in the
// samples folder under a name the viewer would list.
TEST(Mol2datSamples, EachSampleIsItsSourceConverted) {
  const fs::path samples = fs::path(SPHERA_SOURCE_DIR) / "samples";
  std::set<std::string> sources, dats;
  for (const auto& entry : fs::directory_iterator(samples / "xyz"))
    if (entry.path().extension() == ".xyz") sources.insert(entry.path().stem());
  for (const auto& entry : fs::directory_iterator(samples)) {
    std::string ext = entry.path().extension();
    // Lower-cased first, so that a sample ending in .Dat is counted too and shows as a surplus in
    // the comparison of counts.
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext == ".dat") dats.insert(entry.path().filename());
  }
  EXPECT_GE(dats.size(), 12u);
  // Together with the lookup of each source's name below, equal counts also catch a sample that
  // has no source.
  EXPECT_EQ(sources.size(), dats.size());

  TempFolder folder;
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const fs::path xyz = samples / "xyz" / (source + ".xyz");
    const std::string name = dosOutputName(xyz.string());
    ASSERT_TRUE(dats.count(name)) << name;
    // The input lies in the source tree, but the default name carries no folder, so the output
    // lands in the temporary folder and the committed sample is not touched.
    Outcome r = run({xyz.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string converted = folder.read(name);
    // Compared byte for byte, so a checkout that turned CR LF into LF would fail here.
    EXPECT_EQ(converted, fileBytes(samples / name));
    const auto records = std::count(converted.begin(), converted.end(), '\n');
    EXPECT_GE(records, 3);
    EXPECT_LE(records, kMaxAtoms);
  }
}

}  // namespace
}  // namespace sphera::mol2dat
