// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// mol2dat with Open Babel: the library's formats, SMILES and InChI, and
// the built-in readers checked against the library on the same files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "built_features.h"
#include "mol2dat/converter.h"
#include "mol2dat/elements.h"
#include "mol2dat/library_child.h"
#include "mol2dat/openbabel_reader.h"
#include "mol2dat/records.h"
#include "mol2dat_support.h"
#include "platform/stop_request.h"
#include "test_support.h"

namespace sphera::mol2dat {
namespace {

namespace fs = std::filesystem;
using sphera::testing::TempFolder;

const fs::path kSource = SPHERA_SOURCE_DIR;
const fs::path kFixtures = kSource / "tests/fixtures/formats";

using testing::Outcome;
using testing::run;

// Built without the library, its stand-ins only refuse: nothing to test.
class WithTheLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sphera::testing::kOpenBabelBuilt) GTEST_SKIP() << sphera::testing::kWithoutOpenBabel;
  }
};
class Mol2datSmiles : public WithTheLibrary {};
class Mol2datLibrary : public WithTheLibrary {};

// Type code -> how many records have it.
std::map<int, int> typeCounts(const std::string& dat) {
  std::map<int, int> counts;
  std::istringstream lines(dat);
  for (std::string line; std::getline(lines, line);) ++counts[std::stoi(line)];
  return counts;
}

TEST_F(Mol2datSmiles, HydrogensAndThreeDimensionsThatRepeatExactly) {
  struct Case {
    const char* smiles;
    std::map<int, int> types;  // H 8, C 7, N 9, O 12
  };
  const Case cases[] = {
      {"c1ccccc1", {{7, 6}, {8, 6}}},
      {"CN1C=NC2=C1C(=O)N(C(=O)N2C)C", {{7, 8}, {8, 10}, {9, 4}, {12, 2}}},
      {"CCO", {{7, 2}, {8, 6}, {12, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smiles);
    TempFolder folder;
    Outcome first = run({"--smiles", c.smiles, "-o", "ONE.DAT"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const std::string dat = folder.read("ONE.DAT");
    EXPECT_EQ(typeCounts(dat), c.types);
    // Centred and turned as the samples are: the longest extent vertical
    // (z), the thinnest in depth (y). Ethanol's hydrogens stand out of the
    // plane of its heavy atoms, so it is really three-dimensional.
    std::istringstream lines(dat);
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9}, sum[3] = {0, 0, 0};
    int atoms = 0;
    for (std::string line; std::getline(lines, line); ++atoms) {
      int type;
      double p[3], radius;
      std::istringstream(line) >> type >> p[0] >> p[1] >> p[2] >> radius;
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
        sum[k] += p[k];
      }
    }
    for (double total : sum) EXPECT_NEAR(total / atoms, 0, 1e-3);
    EXPECT_GE(high[2] - low[2], high[0] - low[0]);
    EXPECT_GE(high[0] - low[0], high[1] - low[1]);
    EXPECT_GT(high[0] - low[0], 2.0);
    if (std::string(c.smiles) == "CCO") {
      EXPECT_GT(high[1] - low[1], 0.5);
    }
    // A second run gives the same bytes.
    ASSERT_EQ(run({"--smiles", c.smiles, "-o", "TWO.DAT"}).status, 0);
    EXPECT_EQ(folder.read("TWO.DAT"), dat);
  }
}

TEST_F(Mol2datSmiles, NamesInvalidStringsAndInChI) {
  TempFolder folder;
  Outcome named = run({"--smiles", "CCO ethanol"});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "mol2dat: wrote ETHANOL.DAT (9 atoms)\n");

  Outcome inchi = run({"--inchi", "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3", "-o", "E.DAT"});
  EXPECT_EQ(inchi.status, 0) << inchi.err;
  EXPECT_EQ(typeCounts(folder.read("E.DAT")), (std::map<int, int>{{7, 2}, {8, 6}, {12, 1}}));

  const std::pair<std::vector<std::string>, std::string> failures[] = {
      {{"--smiles", "C1CC(", "-o", "X.DAT"}, "mol2dat: SMILES 'C1CC(': "},
      {{"--smiles", "CC)C", "-o", "X.DAT"}, "mol2dat: SMILES 'CC)C': "},
      {{"--inchi", "InChI=nonsense", "-o", "X.DAT"}, "mol2dat: InChI 'InChI=nonsense': "},
      {{"--smiles", "CCO"}, "mol2dat: SMILES 'CCO': give the file's name with -o"},
  };
  for (const auto& [args, start] : failures) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(start, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "X.DAT"));
}

// A reader that crashes on a malformed file (this HyperChem atom claims
// five bonds and lists one) takes down only the child it runs in: the run
// says which file and fails, with nothing written.
TEST_F(Mol2datLibrary, ACrashInTheLibraryIsAMessageAboutTheFile) {
  TempFolder folder;
  folder.write("crash.hin", "mol 1 \"w\"\natom 1 - O ** - 0 0 0 0 5 2 s\nendmol 1\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"crash.hin"}, std::vector<std::string>{"crash.hin", "--all"}}) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("mol2dat: crash.hin: Open Babel ", 0), 0u) << r.err;
    EXPECT_EQ(testing::folderContents(folder.path()), std::set<std::string>{"crash.hin"});
  }
}

// A stop request while the library works ends its child and the run at
// once. The work here tells its parent to stop and then waits for ever; the
// whole exchange runs in a process of its own, whose stop flag it sets.
TEST_F(Mol2datLibrary, AStopRequestEndsTheLibrarysWork) {
#if SPHERA_HAVE_OPENBABEL
  const pid_t tested = fork();
  ASSERT_GE(tested, 0);
  if (tested == 0) {
    alarm(20);
    watchStopSignals(false);
    std::string message;
    try {
      runInChild(
          "slow.cml",
          [](const StructureSink&) {
            ::kill(getppid(), SIGTERM);
            for (;;) pause();
          },
          [](Structure&&, int) {});
    } catch (const ConversionError& e) {
      message = e.what();
    }
    _exit(message == "slow.cml: interrupted" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(tested, &status, 0), tested);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
#endif
}

// Atoms are counted, hydrogens to be added included, before anything is
// built: a molecule too large is refused at once, not after minutes of
// building. The size limit holds for the library's formats too.
TEST_F(Mol2datLibrary, TooLargeIsRefusedBeforeTheLibraryWorks) {
  TempFolder folder;
  std::string flat = "flat\n  sphera  2D\n\n300  0  0  0  0  0  0  0  0  0999 V2000\n";
  for (int i = 0; i < 300; ++i)
    flat += "    " + std::to_string(i) + ".0000    0.0000    0.0000 C   0  0  0  0  0  0\n";
  flat += "M  END\n";
  folder.write("flat.mol", flat);
  { std::ofstream huge(folder.path() / "huge.cml"); }
  fs::resize_file(folder.path() / "huge.cml", (std::uintmax_t{256} << 20) + 1);
  const std::string chain(1600, 'C');
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--smiles", chain, "-o", "X.DAT"},
       "mol2dat: SMILES 'CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...': 4802 atoms, but the viewer "
       "holds at most 200; use --first N to keep the first N\n"},
      {{"--smiles", chain, "-o", "X.DAT", "--first", "10"},
       "mol2dat: SMILES 'CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC...': 4802 atoms with their "
       "hydrogens, but 3D coordinates are built for at most 500\n"},
      {{"flat.mol", "--build-3d", "-o", "X.DAT"},
       "mol2dat: flat.mol: 300 atoms, but the viewer holds at most 200; use --first N to keep "
       "the first N\n"},
      {{"huge.cml", "-o", "X.DAT"}, "mol2dat: cannot read huge.cml: larger than 256 MiB\n"},
  };
  for (const auto& [args, message] : cases) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, message);
  }
  EXPECT_FALSE(fs::exists(folder.path() / "X.DAT"));
}

TEST_F(Mol2datLibrary, FormatsOfEachFamily) {
  struct Case {
    const char* file;
    std::vector<std::string> args;
    std::string dat;  // the whole file, or empty to check only `types`
    std::map<int, int> types;
  };
  const Case cases[] = {
      // Fractional coordinates in a 10 angstrom cell.
      {"water.cif",
       {},
       "12 0.0000 0.0000 0.1173 1.52\r\n8 0.0000 0.7572 -0.4692 1.20\r\n"
       "8 0.0000 -0.7572 -0.4692 1.20\r\n",
       {}},
      {"formaldehyde.mol2",
       {},
       "7 0.0000 0.0000 0.0000 1.70\r\n12 1.2050 0.0000 0.0000 1.52\r\n"
       "8 -0.5900 0.9350 0.0000 1.20\r\n8 -0.5900 -0.9350 0.0000 1.20\r\n",
       {}},
      {"hcn.cml",
       {"--format", "cml"},
       "8 -1.0640 0.0000 0.0000 1.20\r\n7 0.0000 0.0000 0.0000 1.70\r\n"
       "9 1.1560 0.0000 0.0000 1.55\r\n",
       {}},
      {"three.sdf", {"--reader", "openbabel", "--index", "3"}, "", {{12, 1}, {8, 2}}},
      // Residues and chains from the library, the water left out.
      {"peptide.mmcif",
       {"--residues=chain"},
       "9 1.0000 0.0000 0.0000 2.70\r\n12 10.0000 1.0000 0.0000 2.70\r\n",
       {}},
      {"acetic-2d.mol", {"--build-3d"}, "", {{7, 2}, {12, 2}}},
      {"acetic-2d.mol", {"--build-3d", "--add-hydrogens"}, "", {{7, 2}, {12, 2}, {8, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempFolder folder;
    std::vector<std::string> args{(kFixtures / c.file).string(), "-o", "OUT.DAT"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dat = folder.read("OUT.DAT");
    if (!c.dat.empty()) {
      EXPECT_EQ(dat, c.dat);
    }
    if (!c.types.empty()) {
      EXPECT_EQ(typeCounts(dat), c.types);
    }
  }
}

TEST_F(Mol2datLibrary, HydrogensOnlyWhenAskedAndElementsBeyondTheTable) {
  TempFolder folder;
  // A carbon alone: the library completes it to methane.
  folder.write("c.xyz", "1\n\nC 0 0 0\n");
  EXPECT_EQ(run({"c.xyz", "-o", "A.DAT"}).out, "mol2dat: wrote A.DAT (1 atoms)\n");
  Outcome added = run({"c.xyz", "--add-hydrogens", "-o", "B.DAT"});
  EXPECT_EQ(added.out, "mol2dat: wrote B.DAT (5 atoms)\n") << added.err;
  EXPECT_EQ(typeCounts(folder.read("B.DAT")), (std::map<int, int>{{7, 1}, {8, 4}}));
  // Titanium is not in the table: the library's radius, the shared colour.
  folder.write("ti.xyz", "1\n\nTi 0 0 0\n");
  Outcome ti = run({"ti.xyz", "-o", "TI.DAT"});
  ASSERT_EQ(ti.status, 0) << ti.err;
  const std::optional<Element> titanium = libraryElement("TI");
  ASSERT_TRUE(titanium);
  EXPECT_EQ(titanium->atomicNumber, 22);
  EXPECT_EQ(folder.read("TI.DAT").substr(0, 23), "13 0.0000 0.0000 0.0000");
  EXPECT_FALSE(libraryElement("Xx"));
  EXPECT_FALSE(findElement("Ti"));
}

TEST_F(Mol2datLibrary, ListsItsFormatsAndTheLibraryCodesWork) {
  Outcome list = run({"--list-formats"});
  EXPECT_EQ(list.status, 0);
  for (const char* code :
       {"\n  xyz ", "\n  mol, sdf ", "\n  cif ", "\n  mmcif ", "\n  mol2 ", "\n  cml ", "\n  smi "})
    EXPECT_NE(list.out.find(code), std::string::npos) << code;
  // Formats the library only writes are not listed.
  EXPECT_EQ(list.out.find("\n  ascii "), std::string::npos);
  EXPECT_TRUE(libraryReads("CIF"));
  EXPECT_FALSE(libraryReads("ascii"));
  EXPECT_EQ(libraryFormatOfFile("x/Y.MOL2"), "mol2");
}

TEST_F(Mol2datLibrary, ItsProblemsArePutInOneLine) {
  TempFolder folder;
  folder.write("bad.cml", "<molecule><atomArray><atom id=\"a1\"");
  folder.write("empty.mol2", "");
  for (const char* file : {"bad.cml", "empty.mol2"}) {
    Outcome r = run({file, "-o", "OUT.DAT"});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_EQ(r.err.rfind(std::string("mol2dat: ") + file + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "OUT.DAT"));
}

// The built-in readers and the library read the same files the same way:
// every sample source and the fixtures in the three formats.
TEST_F(Mol2datLibrary, BuiltInReadersAgreeWithTheLibrary) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kSource / "samples/xyz"))
    files.push_back(entry.path());
  for (const char* name : {"frames.xyz", "peptide.pdb", "three.sdf"})
    files.push_back(kFixtures / name);
  std::sort(files.begin(), files.end());
  auto atomicNumber = [](const std::string& symbol) {
    std::optional<Element> e = findElement(symbol);
    if (!e) e = libraryElement(symbol);
    return e ? e->atomicNumber : -1;
  };
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const InputFormat format = *formatFromExtension(file.string());
    std::vector<Structure> builtin, library;
    readBuiltinRecords(text, file.string(), format,
                       [&](Structure&& s, int) { builtin.push_back(std::move(s)); });
    readWithLibrary(file.string(),
                    format == InputFormat::Mol ? "sdf" : file.extension().string().substr(1), {},
                    [&](Structure&& s, int) { library.push_back(std::move(s)); });
    ASSERT_EQ(builtin.size(), library.size());
    for (std::size_t m = 0; m < builtin.size(); ++m) {
      const auto& a = builtin[m].atoms;
      const auto& b = library[m].atoms;
      ASSERT_EQ(a.size(), b.size()) << "molecule " << m + 1;
      EXPECT_EQ(builtin[m].title, library[m].title);
      for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(atomicNumber(a[i].element), atomicNumber(b[i].element)) << "atom " << i + 1;
        // Both parse the same decimal text.
        EXPECT_EQ(a[i].x, b[i].x) << "atom " << i + 1;
        EXPECT_EQ(a[i].y, b[i].y) << "atom " << i + 1;
        EXPECT_EQ(a[i].z, b[i].z) << "atom " << i + 1;
      }
    }
  }
}

// Where they differ, by design: of alternate locations the built-in reader
// keeps the first, as the viewer should draw one conformation; the library
// keeps them all.
TEST_F(Mol2datLibrary, OnlyTheBuiltInPdbReaderDropsAlternateLocations) {
  TempFolder folder;
  const std::string pdb = (kFixtures / "names.pdb").string();
  Outcome builtin = run({pdb, "-o", "A.DAT"});
  Outcome library = run({pdb, "--reader", "openbabel", "-o", "B.DAT"});
  EXPECT_EQ(builtin.out, "mol2dat: wrote A.DAT (6 atoms)\n");
  EXPECT_EQ(library.out, "mol2dat: wrote B.DAT (7 atoms)\n");
  std::string a = folder.read("A.DAT"), b = folder.read("B.DAT");
  const std::string altB = "7 9.0000 9.0000 9.0000 1.70\r\n";
  ASSERT_NE(b.find(altB), std::string::npos);
  b.erase(b.find(altB), altB.size());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace sphera::mol2dat
