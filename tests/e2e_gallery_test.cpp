// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap over many molecules: every record of every input drawn as the
// run for one molecule draws it, named the same in every run, shard and
// resumption, with a page whose links and pictures are all there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

// Runs the real sphera-snap on small made-up inputs and compares the files it leaves, byte for
// byte, with those of other runs. The fixture lays out the inputs in a fresh folder and starts the
// program there, so the tests use relative names throughout. What comes back is a map from file
// name to content, which lets one comparison cover names, pictures, page and lists together. Most
// expectations rest on the record order of the inputs: it fixes the numbers in messages, the
// suffixes of repeated names, the place on the page and the shard a molecule goes to.
const fs::path kSource = SPHERA_SOURCE_DIR;

// Builds one SDF record of a three-atom water. The dimensions must be two characters, "2D" or
// "3D", as they fill a fixed place right after the date in the second header line. Moving one
// hydrogen with y gives records that share a title but not a picture.
std::string molRecord(const std::string& title, const char* dimensions, double y) {
  char hydrogen[80];
  // Molfile columns have fixed widths, so y is padded to ten characters with four decimals: 0.9
  // becomes "    0.9000". Values closer together than 0.0001 could give identical records.
  std::snprintf(hydrogen, sizeof hydrogen, "    0.0000%10.4f   -0.4692 H ", y);
  std::ostringstream record;
  record << title << "\n  Sphera  0101261200" << dimensions << "\n\n"
         << "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
         << "    0.0000    0.0000    0.1173 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
         << hydrogen << "  0  0  0  0  0  0  0  0  0  0  0  0\n"
         << "    0.0000   -0.7572   -0.4692 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
         << "  1  2  1  0\n  1  3  1  0\nM  END\n$$$$\n";
  return record.str();
}

// Two waters, a flat drawing the viewer cannot show between them, and a
// record without a title.
const std::string kLibrary = molRecord("water", "3D", 0.7572) + molRecord("flat", "2D", 0.7572) +
                             molRecord("water", "3D", 0.9) + molRecord("", "3D", 1.1);

// The pictures and lists of a gallery folder, by name.
std::map<std::string, std::string> filesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    // Subfolders are skipped and not entered, so a listing of the test's own folder leaves out tmp
    // and the gallery folders inside it.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// Leaves out the page and the lists, which differ between a shard or a stopped run and a whole run
// even where the pictures agree.
std::map<std::string, std::string> picturesIn(const fs::path& folder) {
  std::map<std::string, std::string> pictures = filesIn(folder);
  std::erase_if(pictures, [](const auto& file) {
    return !file.first.ends_with(".png") && !file.first.ends_with(".gif");
  });
  return pictures;
}

// Returns the first capture group of each match, in the order of the text, so the pattern must
// contain a group. The regex needs a name of its own because the iterators keep a pointer to it.
std::vector<std::string> all(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it) {
    found.push_back((*it)[1]);
  }
  return found;
}

class Gallery : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test's body from running, so the tests need no check of their
    // own.
    if (!kSnapBuilt) GTEST_SKIP() << kWithoutSnap;
    // The runs get this folder as TMPDIR, so a test can tell from its being empty that nothing
    // temporary was left behind.
    fs::create_directory(folder_.path() / "tmp");
    folder_.write("lib.sdf", kLibrary);
    fs::copy_file(kSource / "tests/fixtures/ETHANOL.DAT", folder_.path() / "ETHANOL.DAT");
    fs::copy_file(kSource / "tests/fixtures/formats/frames.xyz", folder_.path() / "frames.xyz");
  }
  ProgramRun snap(const std::vector<std::string>& args) {
    return runHeadless(kSpheraSnap, folder_.path(), "",
                       {{"TMPDIR", (folder_.path() / "tmp").string()}}, args);
  }
  // The three inputs hold seven molecules: four in lib.sdf, one in ETHANOL.DAT and two in
  // frames.xyz. What is passed in more comes last, so a further input file there is numbered after
  // these seven and leaves their order alone.
  ProgramRun gallery(const std::string& out, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"lib.sdf", "ETHANOL.DAT", "frames.xyz", "--out-dir", out};
    args.insert(args.end(), more.begin(), more.end());
    return snap(args);
  }
  TempFolder folder_;
};

TEST_F(Gallery, DrawsEveryRecordAsTheSingleRunDoesAndGoesOnPastAFailure) {
  const ProgramRun run = gallery("out", {"--jobs", "3"});
  // One molecule that cannot be drawn is enough for status 1, though the other six are drawn and
  // the page is written.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("1 could not be drawn"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << "a progress line off a terminal";
  const std::map<std::string, std::string> files = filesIn(folder_.path() / "out");
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  // Six molecules with two pictures each, and three lists. The second water gets "-2", the record
  // without a title takes the name of its file, and the flat drawing leaves no picture.
  EXPECT_EQ(names,
            (std::set<std::string>{
                "water-sheet.png", "water-spin.gif", "water-2-sheet.png", "water-2-spin.gif",
                "lib-sheet.png", "lib-spin.gif", "ETHANOL-sheet.png", "ETHANOL-spin.gif",
                "water_frame_1-sheet.png", "water_frame_1-spin.gif", "water_frame_2-sheet.png",
                "water_frame_2-spin.gif", "index.html", "gallery.tsv", "failures.txt"}));
  EXPECT_EQ(files.at("failures.txt"),
            "lib.sdf, molecule 2 (flat): has only 2D coordinates (a drawing); --build-3d builds "
            "3D ones\n");

  // The first record and a viewer's file, each as a run for it alone draws it.
  struct Alone {
    const char* input;
    const char* name;
  };
  for (const Alone& alone : {Alone{"lib.sdf", "water"}, Alone{"ETHANOL.DAT", "ETHANOL"}}) {
    // Without --index the single run draws the first record of lib.sdf, which the gallery calls
    // "water".
    const ProgramRun single =
        snap({alone.input, "--sheet", "one-sheet.png", "--spin", "one-spin.gif"});
    ASSERT_EQ(single.status, 0) << single.err;
    const auto one = filesIn(folder_.path());
    EXPECT_EQ(files.at(alone.name + std::string("-sheet.png")), one.at("one-sheet.png"));
    EXPECT_EQ(files.at(alone.name + std::string("-spin.gif")), one.at("one-spin.gif"));
  }
  // The two waters differ in one hydrogen, so equal sheets here would mean that one record was
  // drawn under both names.
  EXPECT_NE(files.at("water-sheet.png"), files.at("water-2-sheet.png"));
  EXPECT_TRUE(fs::is_empty(folder_.path() / "tmp"));

  // The page: one picture per molecule drawn, in the inputs' order, each
  // there and linked to its sheet, shown at whole multiples of its size.
  const std::string& page = files.at("index.html");
  const std::vector<std::string> spins = all(page, R"re(<img src="([^"]+)-spin\.gif")re");
  EXPECT_EQ(spins, (std::vector<std::string>{"water", "water-2", "lib", "ETHANOL", "water_frame_1",
                                             "water_frame_2"}));
  // Comparing with the list above checks that each picture links to the sheet of its own molecule,
  // in the same order.
  EXPECT_EQ(all(page, R"re(<a href="([^"]+)-sheet\.png")re"), spins);
  EXPECT_EQ(all(page, R"re(width="(\d+)" height="112")re").size(), spins.size());
  EXPECT_NE(page.find("width=\"192\""), std::string::npos);
  EXPECT_NE(page.find("image-rendering:pixelated"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The number shown is the record's place in its file, counting the flat drawing, so water-2 is
  // molecule 3. A file with a single molecule is shown without a number.
  for (const char* shown : {"<b>water-2</b>3 atoms<br>lib.sdf, molecule 3",
                            "<b>ETHANOL</b>9 atoms<br>ETHANOL.DAT<", "<a href=\"failures.txt\">"}) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown;
  }
}

TEST_F(Gallery, ARecordTheReaderCannotReadEndsItsInputAndTheNextIsRead) {
  folder_.write("broken.xyz", "1\nfirst\nO 0 0 0\n1\nsecond\nO 0 zero 0\n1\nthird\nO 1 0 0\n");
  const ProgramRun run = snap({"broken.xyz", "ETHANOL.DAT", "--out-dir", "out"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(folder_.read("out/failures.txt"), "broken.xyz:6: coordinate 'zero' is not a number\n");
  std::set<std::string> pictures;
  for (const auto& [name, bytes] : picturesIn(folder_.path() / "out")) pictures.insert(name);
  EXPECT_EQ(pictures, (std::set<std::string>{"first-sheet.png", "first-spin.gif",
                                             "ETHANOL-sheet.png", "ETHANOL-spin.gif"}));
}

// Read a molecule at a time, each file gives the molecules the converter
// finds in it whole: each record's pictures are --index's, and a broken
// record is reported at the line the converter names.
TEST_F(Gallery, ReadAMoleculeAtATimeEachFileGivesWhatTheConverterFindsInIt) {
  const std::string atom =
      "ATOM      1  O   HOH A   1       0.000   0.000   0.000  1.00  0.00           O\n";
  const std::string hydrogen =
      "ATOM      2  H   HOH A   1       0.000   0.900   0.300  1.00  0.00           H\n";
  folder_.write("models.pdb", "HEADER    MODELS\nMODEL        1\n" + atom + hydrogen +
                                  "ENDMDL\nMODEL        2\n" + atom + "ENDMDL\nEND\n");
  folder_.write("plain.pdb", "HEADER    PLAIN\n" + atom + hydrogen + "END\n");
  folder_.write("notes.xyz", folder_.read("frames.xyz") + "written by hand\n");
  // The last record has no "$$$$"; the blank one after the second ends the file.
  std::string last = molRecord("last", "3D", 1.3);
  // Cuts the terminator and the line break after it, so the file ends right after "M  END".
  last.erase(last.find("$$$$"));
  folder_.write("ends.sdf", molRecord("one", "3D", 0.8) + last);
  folder_.write("broken.sdf", molRecord("one", "3D", 0.8) + molRecord("two", "3D", 0.9) +
                                  "three\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                  "    0.0000    zero    0.0000 O   0  0\nM  END\n$$$$\n");
  const struct {
    const char* file;
    // In record order, because the loop below takes entry i as the name of the record that --index
    // i + 1 picks.
    std::vector<std::string> names;
  } cases[] = {
      {"models.pdb", {"models", "models-2"}},
      {"plain.pdb", {"plain"}},
      {"notes.xyz", {"water_frame_1", "water_frame_2"}},
      {"ends.sdf", {"one", "last"}},
      {"broken.sdf", {"one", "two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out = std::string("g-") + c.file;
    const ProgramRun run = snap({c.file, "--out-dir", out});
    std::set<std::string> drawn;
    for (const auto& [name, bytes] : picturesIn(folder_.path() / out)) {
      // The suffix "-sheet.png" has ten characters, so "models-2-sheet.png" gives "models-2".
      if (name.ends_with("-sheet.png")) drawn.insert(name.substr(0, name.size() - 10));
    }
    EXPECT_EQ(drawn, std::set<std::string>(c.names.begin(), c.names.end()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      const ProgramRun alone =
          snap({c.file, "--index", std::to_string(i + 1), "--sheet", "alone.png"});
      // Must stop the test: alone.png is reused for each record, and after a failed run the
      // comparison could read the sheet of the record before.
      ASSERT_EQ(alone.status, 0) << alone.err;
      EXPECT_EQ(folder_.read(out + "/" + c.names[i] + "-sheet.png"), folder_.read("alone.png"))
          << c.names[i];
    }
    if (std::string(c.file) != "broken.sdf") {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    const ProgramRun converted = runHeadless(MOL2DAT_PATH, folder_.path(), "", {},
                                             {"broken.sdf", "--index", "3", "-o", "X.DAT"});
    ASSERT_EQ(converted.status, 1);
    // The converter puts its own name before the message; the rest has to match the whole failure
    // list, down to the line break.
    EXPECT_EQ("mol2dat: " + folder_.read(out + "/failures.txt"), converted.err);
  }
}

TEST_F(Gallery, NamesAndPicturesAreTheSameWhateverTheWorkersAndResumeDrawsOnlyWhatIsMissing) {
  // Failures too are listed in the inputs' order, whichever worker ends first.
  folder_.write("flats.sdf", molRecord("f1", "2D", 0.8) + molRecord("f2", "2D", 0.9) +
                                 molRecord("f3", "2D", 1.0));
  ASSERT_EQ(gallery("one", {"--jobs", "1", "flats.sdf"}).status, 1);
  ASSERT_EQ(gallery("many", {"--jobs", "8", "flats.sdf"}).status, 1);
  // Compares the page and both lists as well as the pictures, so the number of workers must not
  // show in any of them.
  EXPECT_EQ(filesIn(folder_.path() / "one"), filesIn(folder_.path() / "many"));
  const std::string failures = folder_.read("one/failures.txt");
  // The flat record of lib.sdf and the three of flats.sdf.
  EXPECT_EQ(std::count(failures.begin(), failures.end(), '\n'), 4) << failures;

  // A picture kept is not drawn again, one missing is; the page and list
  // still show every molecule.
  const std::map<std::string, std::string> before = filesIn(folder_.path() / "one");
  // Not a picture at all, so a redrawn sheet could not be mistaken for it. It also shows that
  // resuming goes by whether the file is there, not by what it holds.
  folder_.write("one/lib-sheet.png", "kept");
  fs::remove(folder_.path() / "one/water_frame_2-spin.gif");
  const ProgramRun resumed = gallery("one", {"--resume", "flats.sdf"});
  EXPECT_EQ(resumed.status, 1) << "the flat drawing still fails";
  // Of the ten molecules four are flat and fail again. Of the other six, one lacks its GIF and is
  // drawn; five have both pictures, the replaced sheet included.
  EXPECT_NE(resumed.out.find("drew 1 of 10 molecules into one (5 drawn before)"), std::string::npos)
      << resumed.out;
  std::map<std::string, std::string> after = filesIn(folder_.path() / "one");
  EXPECT_EQ(after.at("lib-sheet.png"), "kept");
  // The marker is swapped for the real sheet so that the rest of the folder can be compared in one
  // go.
  after["lib-sheet.png"] = before.at("lib-sheet.png");
  EXPECT_EQ(after, before);
}

TEST_F(Gallery, AStoppedRunKeepsWhatItDrewAndResumeFinishesIt) {
  std::string many;
  // Steps of 0.001 survive the four decimals of the record, so the 400 molecules all differ.
  for (int i = 0; i < 400; ++i) many += molRecord("w" + std::to_string(i), "3D", 0.7 + i * 0.001);
  folder_.write("many.sdf", many);
  // Stopped while it draws, once its first picture is there (a fixed delay
  // would lose the race on a fast machine): SIGTERM to sphera-snap alone, as
  // a job scheduler sends it.
  const ProgramRun stopped = runHeadless(
      "/bin/sh", folder_.path(), "", {{"TMPDIR", (folder_.path() / "tmp").string()}},
      {"-c", "'" + kSpheraSnap +
                 "' many.sdf --out-dir out --jobs 2 & "
                 "i=0; until ls out 2>/dev/null | grep -q -- -spin.gif || [ $i -ge 3000 ]; "
                 "do i=$((i + 1)); sleep 0.01; done; "
                 "kill -TERM $!; wait $!"});
  EXPECT_EQ(stopped.status, 1) << stopped.err;
  EXPECT_NE(stopped.err.find("interrupted; --resume carries on where this run stopped"),
            std::string::npos)
      << stopped.err;
  EXPECT_FALSE(fs::exists(folder_.path() / "out/failures.txt")) << "a stop is no failure";
  EXPECT_TRUE(fs::is_empty(folder_.path() / "tmp"));
  const std::map<std::string, std::string> kept = picturesIn(folder_.path() / "out");
  EXPECT_GT(kept.size(), 0U);
  // 400 molecules with two pictures each make 800 files, so fewer means the signal came in time.
  EXPECT_LT(kept.size(), 800U) << "the run ended before the stop";
  // Every file there is whole: a picture of the gallery, or the page.
  for (const auto& [name, bytes] : filesIn(folder_.path() / "out")) {
    EXPECT_TRUE(kept.contains(name) || name == "index.html" || name == "gallery.tsv") << name;
  }

  const ProgramRun resumed = snap({"many.sdf", "--out-dir", "out", "--resume"});
  EXPECT_EQ(resumed.status, 0) << resumed.err;
  ASSERT_EQ(snap({"many.sdf", "--out-dir", "whole"}).status, 0);
  // Resuming keeps the pictures already there, so one cut short by the stop would show up here as
  // a difference from the uninterrupted run.
  EXPECT_EQ(filesIn(folder_.path() / "out"), filesIn(folder_.path() / "whole"));
}

TEST_F(Gallery, ShardsTogetherAreOneRunAndOnePageShowsThemAll) {
  ASSERT_EQ(gallery("whole").status, 1);
  std::map<std::string, std::string> shards;
  std::string failures;
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    const std::string out = std::string("part") + shard[0];
    const ProgramRun run = gallery(out, {"--shard", shard});
    std::map<std::string, std::string> pictures = picturesIn(folder_.path() / out);
    // A failed insertion means that two shards drew the same name. Names must therefore be given
    // over the whole input: part3 writes water-2 although the first water is drawn in part1.
    for (const auto& [name, bytes] : pictures) EXPECT_TRUE(shards.emplace(name, bytes).second);
    if (fs::exists(folder_.path() / out / "failures.txt")) {
      failures += folder_.read(out + "/failures.txt");
      EXPECT_EQ(run.status, 1);
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
  EXPECT_EQ(shards, picturesIn(folder_.path() / "whole"));
  EXPECT_EQ(failures, folder_.read("whole/failures.txt"));

  const ProgramRun merged =
      snap({"--merge-gallery", "part1", "part2", "part3", "--out-dir", "all"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  const std::string page = folder_.read("all/index.html");
  // Captures the whole path, unlike the pattern for a single gallery, as the folder tells which
  // shard drew the picture. Molecules are dealt out in turn: 1, 4 and 7 go to part1, 2 and 5 to
  // part2, 3 and 6 to part3.
  const std::vector<std::string> spins = all(page, R"re(<img src="([^"]+)")re");
  // The run's order, each from its shard's folder: molecule 2, the flat
  // drawing, went to the second.
  EXPECT_EQ(spins, (std::vector<std::string>{"../part1/water-spin.gif", "../part3/water-2-spin.gif",
                                             "../part1/lib-spin.gif", "../part2/ETHANOL-spin.gif",
                                             "../part3/water_frame_1-spin.gif",
                                             "../part1/water_frame_2-spin.gif"}));
  // The links are relative to the page, so they are resolved from the folder "all".
  for (const std::string& spin : spins) EXPECT_TRUE(fs::exists(folder_.path() / "all" / spin));
}

TEST_F(Gallery, ShardsRunUnderGnuParallelAsReadmeShows) {
  if (::access("/usr/bin/parallel", X_OK) != 0) GTEST_SKIP() << "GNU parallel is not installed";
  ASSERT_EQ(gallery("whole").status, 1);
  // README's command, on this machine only.
  const ProgramRun run = runHeadless(
      "/usr/bin/parallel", folder_.path(), "", {{"TMPDIR", (folder_.path() / "tmp").string()}},
      {"--will-cite", kSpheraSnap, "lib.sdf", "ETHANOL.DAT", "frames.xyz", "--shard", "{}/4",
       "--out-dir", "shard-{}", ":::", "1", "2", "3", "4"});
  // GNU parallel returns the number of jobs that failed, here one.
  EXPECT_EQ(run.status, 1) << run.err;  // the shard with the flat drawing
  std::map<std::string, std::string> shards;
  for (int k = 1; k <= 4; ++k)
    shards.merge(picturesIn(folder_.path() / ("shard-" + std::to_string(k))));
  EXPECT_EQ(shards, picturesIn(folder_.path() / "whole"));
}

TEST_F(Gallery, AProgressLineOnATerminal) {
  const fs::path script = folder_.path() / "run.sh";
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // before it is started. Its exec makes the status seen by the terminal that of sphera-snap.
  std::ofstream(script) << "#!/bin/sh\nexec '" << kSpheraSnap
                        << "' lib.sdf frames.xyz --out-dir out --jobs 2\n";
  fs::permissions(script, fs::perms::owner_all);
  TerminalRun terminal(script.string(), folder_.path(),
                       {{"TMPDIR", (folder_.path() / "tmp").string()}});
  // The flat record of lib.sdf makes the run end with 1 here too.
  EXPECT_EQ(terminal.finish(), 1);
  EXPECT_NE(terminal.shown().find(" done"), std::string::npos) << terminal.shown();
  EXPECT_NE(terminal.shown().find("a second"), std::string::npos) << terminal.shown();
  // Carriage return and "erase to end of line": the progress line is wiped, not left standing.
  EXPECT_NE(terminal.shown().find("\r\x1b[K"), std::string::npos) << "taken away at the end";
}

TEST_F(Gallery, OptionsThatDoNotGoTogetherAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"lib.sdf", "frames.xyz"}, "several go with --out-dir DIR"},
      {{"lib.sdf", "--jobs", "2"}, "--jobs goes with --out-dir DIR"},
      {{"lib.sdf", "--resume"}, "--resume goes with --out-dir DIR"},
      {{"lib.sdf", "--shard", "1/2"}, "--shard goes with --out-dir DIR"},
      {{"lib.sdf", "--out-dir", "o", "--spin", "x.gif"}, "drop --sheet, --spin and --strip"},
      {{"lib.sdf", "--out-dir", "o", "--jobs", "0"}, "--jobs needs a whole number from 1"},
      {{"lib.sdf", "--out-dir", "o", "--shard", "3/2"}, "--shard needs K/N with 1 <= K <= N"},
      {{"lib.sdf", "--out-dir", "o", "--shard", "1/"}, "--shard needs K/N"},
      {{"lib.sdf", "--out-dir", "o", "--shard", "0/2"}, "--shard needs K/N"},
      {{"--merge-gallery", "a", "b"}, "--merge-gallery needs --out-dir DIR"},
      {{"--merge-gallery", "--out-dir", "o"}, "--merge-gallery needs the folders"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = snap(c.args);
    // Status 2 is for a command line that makes no sense; 1 is for a run that started and met a
    // failure.
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  // Has to come before the merge below, which names the same folder. A refused command line must
  // not create its output folder.
  EXPECT_FALSE(fs::exists(folder_.path() / "o"));
  // A folder that is no gallery is refused by name.
  fs::create_directory(folder_.path() / "empty");
  const ProgramRun merged = snap({"--merge-gallery", "empty", "--out-dir", "o"});
  EXPECT_EQ(merged.status, 1);
  EXPECT_NE(merged.err.find("gallery.tsv: cannot read it; is this a gallery?"), std::string::npos)
      << merged.err;
}

}  // namespace
}  // namespace sphera::testing
