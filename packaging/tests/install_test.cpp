// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The installed tree, the launcher and the Debian package, seen as a user
// and a packager see them: only installed files are run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_support.h"

// The tests start programs from the staged tree as child processes and judge them by exit status,
// output, files written and pixels drawn. They go through run, which gives the child a chosen
// folder, environment and input and collects what it printed; Scratch supplies folders that vanish
// afterwards. The source tree provides the reference samples and golden images. Launcher tests add
// a home folder that lasts for one test, so that successive starts see what earlier ones left.
// Build switches and haveTool decide which checks apply on a given build and host.
extern char** environ;

namespace sphera::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = SPHERA_SOURCE_DIR;
// The stage is the install prefix itself, so bin and share lie directly under it.
const fs::path kStage = SPHERA_STAGE;
const std::string kAppId = SPHERA_APP_ID;

// A file that cannot be opened reads as an empty string, not as an error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed on return, so a child started next sees
// all the bytes.
void spit(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder, removed with everything in it.
class Scratch {
 public:
  Scratch() {
    // mkdtemp writes the unique suffix over the six X's in place, so it needs a string that can be
    // modified.
    std::string pattern = (fs::temp_directory_path() / "sphera-install-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~Scratch() {
    // Taking an error code keeps remove_all from throwing a filesystem error out of a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object is still
  // using it.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Outcome {
  int status = -1;  // exit status, -1 if it did not exit normally
  std::string out;
  std::string err;
};

// Environment changes for a run: a value sets the variable, nullopt
// removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// Runs `argv` (looked up in PATH) in `folder` with `input` on standard input.
Outcome run(const std::vector<std::string>& argv, const fs::path& folder,
            const EnvChanges& changes = {}, std::string_view input = {}) {
  // Starts from the test's own environment. Keeping it in a map lets a change replace or remove a
  // variable without leaving a second entry for the same name.
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // Only the first '=' separates, so "A=b=c" sets A to "b=c".
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  // The pointers are taken only once entries is complete: a later push_back could move the strings
  // and leave them dangling. The same holds for args and argp below.
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = argv;
  std::vector<char*> argp;
  for (auto& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);

  // The child's streams are files in a folder apart from its working folder, so they never appear
  // among the files a test examines. Using files also means that the child cannot block on a full
  // pipe while this process is waiting for it.
  const Scratch io;
  spit(io.path() / "in", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, (io.path() / "in").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io.path() / "out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (io.path() / "err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Changes the folder of the child alone; the test process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number directly, so zero is the only success. The actions are
  // already destroyed here, on either outcome.
  if (spawned != 0) throw std::runtime_error("cannot start " + args[0]);
  int wstatus = 0;
  // A signal can interrupt the wait before the child has ended; only that case is tried again.
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  Outcome result;
  // A child ended by a signal has no exit status and is reported as -1, which no expected status
  // equals.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.out = slurp(io.path() / "out");
  result.err = slurp(io.path() / "err");
  return result;
}

// Searches the folders of PATH without running anything, so that a test can leave out checks whose
// tool the host lacks.
bool haveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Takes only names ending in ".DAT" in capitals, which passes over the xyz folder beside them. A
// directory iterator gives no fixed order, hence the sort.
std::vector<std::string> sampleNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(kSource / "samples")) {
    if (entry.path().extension() == ".DAT") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Every file the install puts in place, relative to the prefix.
std::set<std::string> expectedFiles() {
  std::set<std::string> files = {
      "bin/sphera4",
      "bin/sphera16",
      "bin/mol2dat",
      "bin/sphera-desktop",
      "share/man/man6/sphera4.6.gz",
      "share/man/man6/sphera16.6.gz",
      "share/man/man1/mol2dat.1.gz",
      "share/man/man1/sphera-desktop.1.gz",
      "share/applications/" + kAppId + "4.desktop",
      "share/applications/" + kAppId + "16.desktop",
      "share/metainfo/" + kAppId + ".metainfo.xml",
      "share/icons/hicolor/scalable/apps/sphera.svg",
      "share/doc/sphera/copyright",
      "share/doc/sphera/changelog.gz",
  };
  if (SPHERA_ICON_BITMAPS) {
    for (const char* size : {"48", "128", "256"}) {
      files.insert(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/sphera.png");
    }
  }
  // The window, which the viewers open only when they show one.
  if (SPHERA_WINDOW_BUILT) files.insert(SPHERA_WINDOW_MODULE);
  if (SPHERA_SNAP_BUILT) {
    files.insert("bin/sphera-snap");
    files.insert("share/man/man1/sphera-snap.1.gz");
  }
  // The samples are taken from the source tree, so a new one is expected in the install without a
  // change here.
  for (const std::string& name : sampleNames()) files.insert("share/sphera/samples/" + name);
  return files;
}

// Folders themselves are not listed. A symbolic link to a file is, under its own name, which is
// how the second viewer page comes to be compared.
std::set<std::string> filesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(entry.path().lexically_relative(root).string());
  }
  return files;
}

std::string gunzip(const fs::path& path) {
  const Outcome unpacked = run({"gzip", "-dc", path.string()}, ".");
  // A non-fatal check, because the fatal ASSERT forms can only be used in functions that return
  // nothing.
  EXPECT_EQ(unpacked.status, 0) << path << ": " << unpacked.err;
  return unpacked.out;
}

// The menu number the viewer gave `name` in its listing ("9)ETHANOL  DAT").
std::string menuNumberOf(const std::string& menu, const std::string& name) {
  std::istringstream lines(menu);
  for (std::string line; std::getline(lines, line);) {
    const auto paren = line.find(')');
    // Compares only the start of the entry, so a name without its padding or extension is enough,
    // and the first entry that begins with it wins.
    if (paren != std::string::npos && line.compare(paren + 1, name.size(), name) == 0) {
      // Going through a number drops any padding: " 9" before the parenthesis comes back as "9",
      // ready to be typed.
      return std::to_string(std::stoi(line.substr(0, paren)));
    }
  }
  return "";
}

int differingPixels(const Image& a, const Image& b) {
  // Images of different size give -1, so a caller that expects 0 fails instead of comparing
  // unrelated elements or reading past the end of the smaller one.
  if (a.width != b.width || a.height != b.height) return -1;
  int differing = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) differing += a.rgb[i] != b.rgb[i];
  return differing;
}

// ---------------------------------------------------------------------------

TEST(InstalledTree, HoldsExactlyTheFilesAUserNeeds) {
  // Comparing whole sets fails for a file too many as well as for one missing, so any newly
  // installed file must be added to expectedFiles.
  EXPECT_EQ(filesUnder(kStage), expectedFiles());

  for (const char* program : {"sphera4", "sphera16", "mol2dat", "sphera-desktop"}) {
    EXPECT_EQ(access((kStage / "bin" / program).c_str(), X_OK), 0) << program;
  }
  for (const std::string& name : sampleNames()) {
    EXPECT_EQ(slurp(kStage / "share/sphera/samples" / name), slurp(kSource / "samples" / name))
        << name;
  }
  // One page for both viewers, found under either name.
  const fs::path man6 = kStage / "share/man/man6";
  EXPECT_TRUE(fs::is_symlink(man6 / "sphera16.6.gz"));
  // The target is a bare name in the same folder, so the link still holds once the tree is moved
  // from the stage to its real prefix.
  EXPECT_EQ(fs::read_symlink(man6 / "sphera16.6.gz"), "sphera4.6.gz");

  if (SPHERA_ICON_BITMAPS) {
    for (const int size : {48, 128, 256}) {
      const std::string name = std::to_string(size) + "x" + std::to_string(size);
      const auto icon = readPng(kStage / "share/icons/hicolor" / name / "apps/sphera.png");
      // Fatal, because the lines below dereference the optional.
      ASSERT_TRUE(icon.has_value()) << name;
      EXPECT_EQ(icon->width, size);
      EXPECT_EQ(icon->height, size);
    }
  }
}

TEST(InstalledTree, ManualPagesAreCompressedAndFilledIn) {
  for (const char* page : {"man6/sphera4.6.gz", "man1/mol2dat.1.gz", "man1/sphera-desktop.1.gz"}) {
    const fs::path path = kStage / "share/man" / page;
    const std::string bytes = slurp(path);
    // The header bytes examined next run up to offset 7; a shorter file must stop the test here.
    ASSERT_GE(bytes.size(), 8u) << page;
    // gzip -n: no name and no time stamp, so a rebuild gives the same bytes.
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << page;
    // Bytes 4 to 7 of a gzip header hold the modification time, and zero means that none was
    // recorded.
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << page;
    const std::string text = gunzip(path);
    EXPECT_NE(text.find(".TH "), std::string::npos) << page;
    EXPECT_NE(text.find("Sphera " SPHERA_VERSION), std::string::npos) << page;
    // Any '@' at all fails, so the pages cannot use that character in their text either.
    EXPECT_EQ(text.find('@'), std::string::npos) << page << " has a placeholder left";
  }
  if (haveTool("man")) {
    std::vector<std::string> pages = {"man6/sphera4.6.gz", "man6/sphera16.6.gz",
                                      "man1/mol2dat.1.gz", "man1/sphera-desktop.1.gz"};
    if (SPHERA_SNAP_BUILT) pages.emplace_back("man1/sphera-snap.1.gz");
    for (const std::string& page : pages) {
      // Formatting warnings arrive on standard error, which must therefore be empty. A fixed width
      // keeps them independent of the terminal, and cat as the pager keeps man from waiting for a
      // key.
      const Outcome shown = run({"man", "--warnings", "-l", (kStage / "share/man" / page).string()},
                                ".", {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
      EXPECT_EQ(shown.status, 0) << page;
      EXPECT_EQ(shown.err, "") << page;
    }
  }
}

// The parameter is the program's name, used both for the file in bin and as the first part of its
// golden image's name.
class InstalledViewer : public ::testing::TestWithParam<std::string> {};

TEST_P(InstalledViewer, DrawsTheGoldenSheetAndTheInstalledSamples) {
  const std::string program = (kStage / "bin" / GetParam()).string();
  const Scratch scratch;

  // The golden molecule alone, as the build tree's tests draw it.
  const fs::path golden = scratch.path() / "golden";
  // The folder holds nothing but this molecule, so its menu number is 1 and the input can be fixed
  // in advance.
  fs::create_directory(golden);
  fs::copy_file(kSource / "tests/fixtures/ETHANOL.DAT", golden / "ETHANOL.DAT");
  const Outcome drawn = run(
      {program}, golden, {{"SPHERA_DISPLAY", "headless"}, {"SPHERA_SHOT", "sheet.png"}}, "1\n30\n");
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const auto sheet = readPng(golden / "sheet.png");
  const auto expected =
      readPng(kSource / "tests/golden" / (std::string(GetParam()) + "-ethanol.png"));
  ASSERT_TRUE(sheet && expected);
  EXPECT_EQ(differingPixels(*sheet, *expected), 0);

  // The installed samples, drawn by the installed program, against the
  // build's program on the samples of the source tree.
  std::map<std::string, fs::path> sheets;
  // Both passes take the same steps in separate folders, so the order in which the map yields them
  // does not matter.
  for (const auto& [tree, path] : std::map<std::string, std::string>{
           {"installed", program}, {"built", GetParam() == "sphera4" ? kSphera4 : kSphera16}}) {
    const fs::path folder = scratch.path() / tree;
    fs::create_directory(folder);
    const fs::path samples =
        tree == "installed" ? kStage / "share/sphera/samples" : kSource / "samples";
    for (const std::string& name : sampleNames()) fs::copy_file(samples / name, folder / name);
    // A first run with no input serves only to print the menu. The number depends on the other
    // samples listed, so it is looked up and then typed in a second run.
    const Outcome menu = run({path}, folder, {{"SPHERA_DISPLAY", "headless"}}, "");
    const std::string number = menuNumberOf(menu.out, "ETHANOL");
    // An empty number would send a blank line to the menu, so the test stops here and shows the
    // listing.
    ASSERT_FALSE(number.empty()) << menu.out;
    const Outcome viewing =
        run({path}, folder, {{"SPHERA_DISPLAY", "headless"}, {"SPHERA_SHOT", "sheet.png"}},
            number + "\n30\n");
    ASSERT_EQ(viewing.status, 0) << viewing.err;
    sheets[tree] = folder / "sheet.png";
  }
  const auto installed = readPng(sheets["installed"]);
  const auto built = readPng(sheets["built"]);
  ASSERT_TRUE(installed && built);
  EXPECT_EQ(differingPixels(*installed, *built), 0);
}

INSTANTIATE_TEST_SUITE_P(Viewers, InstalledViewer, ::testing::Values("sphera4", "sphera16"),
                         [](const auto& info) { return info.param; });

// The installed sphera-snap is one program that draws as either viewer.
TEST(InstalledTree, SnapDrawsTheGoldenSheetOfEitherProgram) {
  if (!SPHERA_SNAP_BUILT) GTEST_SKIP() << "sphera-snap is not built";
  const Scratch scratch;
  fs::copy_file(kSource / "tests/fixtures/ETHANOL.DAT", scratch.path() / "ETHANOL.DAT");
  for (const std::string program : {"4", "16"}) {
    SCOPED_TRACE("sphera" + program);
    // Both passes share the folder, so each sheet is named after its program; one that was not
    // written cannot be mistaken for the sheet of the pass before.
    const Outcome snapped = run({(kStage / "bin/sphera-snap").string(), "ETHANOL.DAT", "--program",
                                 program, "--sheet", "sheet" + program + ".png"},
                                scratch.path(), {}, "");
    ASSERT_EQ(snapped.status, 0) << snapped.err;
    const auto sheet = readPng(scratch.path() / ("sheet" + program + ".png"));
    const auto expected = readPng(kSource / "tests/golden" / ("sphera" + program + "-ethanol.png"));
    ASSERT_TRUE(sheet && expected);
    EXPECT_EQ(differingPixels(*sheet, *expected), 0);
  }
}

TEST(InstalledTree, TheConverterRemakesEveryInstalledSample) {
  const Scratch scratch;
  for (const std::string& name : sampleNames()) {
    // The sources have lower-case names: ETHANOL.DAT is remade from samples/xyz/ethanol.xyz.
    std::string source = fs::path(name).stem().string();
    std::transform(source.begin(), source.end(), source.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const Outcome converted = run(
        {(kStage / "bin/mol2dat").string(), (kSource / "samples/xyz" / (source + ".xyz")).string()},
        scratch.path());
    ASSERT_EQ(converted.status, 0) << name << ": " << converted.err;
    // Only the input was named on the command line, so the result is looked for in the working
    // folder under the sample's own name. It must match the installed one byte for byte.
    EXPECT_EQ(slurp(scratch.path() / name), slurp(kStage / "share/sphera/samples" / name)) << name;
  }
}

TEST(InstalledTree, DesktopEntriesAndMetainfoPassTheirValidators) {
  const fs::path applications = kStage / "share/applications";
  for (const char* colours : {"4", "16"}) {
    // The line breaks in the searches below make them match whole lines, so an entry with further
    // arguments after the number does not pass.
    const std::string entry = slurp(applications / (kAppId + colours + ".desktop"));
    // The menu starts the launcher, which the install put on the path.
    EXPECT_NE(entry.find(std::string("\nExec=sphera-desktop ") + colours + "\n"),
              std::string::npos);
    EXPECT_NE(entry.find("\nIcon=sphera\n"), std::string::npos);
  }
  const std::string metainfo = slurp(kStage / "share/metainfo" / (kAppId + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<release version=\"" SPHERA_VERSION "\""), std::string::npos);

  if (haveTool("desktop-file-validate")) {
    for (const char* colours : {"4", "16"}) {
      const Outcome valid =
          run({"desktop-file-validate", (applications / (kAppId + colours + ".desktop")).string()},
              ".");
      EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
      EXPECT_EQ(valid.out + valid.err, "");
    }
  }
  if (haveTool("appstreamcli")) {
    // The tree as a whole: the metainfo, and the desktop entries it names.
    const Outcome valid = run({"appstreamcli", "validate-tree", "--no-net", kStage.string()}, ".");
    EXPECT_EQ(valid.status, 0) << valid.out << valid.err;
  }
  // This comes last so that the text checks, and whichever validator is present, have run before
  // the test is marked as skipped.
  if (!haveTool("desktop-file-validate") || !haveTool("appstreamcli")) {
    GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed "
                    "(Debian: desktop-file-utils, appstream)";
  }
}

// ---------------------------------------------------------------------------
// The launcher, with a home of its own.

class Launcher : public ::testing::Test {
 protected:
  Outcome start(const std::vector<std::string>& args, std::string_view keys = "",
                EnvChanges changes = {{"SPHERA_DISPLAY", "headless"}}) {
    // The programs run in the temporary folder, not in the user's, so reaching the samples is left
    // to the launcher.
    std::vector<std::string> argv = {(kStage / "bin/sphera-desktop").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    // These are set after the caller's changes and override them. The home is the scratch one, so
    // the real home is not used, and keys or a shot file set in the tester's environment do not
    // reach the child.
    changes["HOME"] = home_.path().string();
    changes["SPHERA_KEYS"] = std::nullopt;
    changes["SPHERA_SHOT"] = std::nullopt;
    return run(argv, fs::temp_directory_path(), changes, keys);
  }
  fs::path folder() const { return home_.path() / "Sphera"; }
  // googletest makes a new fixture object for each test, so a test begins with an empty home,
  // which then lasts through all its starts.
  Scratch home_;
};

TEST_F(Launcher, FirstStartFillsTheFolderAndLaterStartsLeaveItToTheUser) {
  const Outcome first = start({"16"});
  ASSERT_EQ(first.status, 0) << first.err;
  for (const std::string& name : sampleNames()) {
    EXPECT_EQ(slurp(folder() / name), slurp(kStage / "share/sphera/samples" / name)) << name;
  }
  // The viewer ran in that folder: its menu lists the samples.
  EXPECT_FALSE(menuNumberOf(first.out, "ETHANOL").empty()) << first.out;

  // Three changes a user might make: a sample edited, a sample removed and a file added. The
  // second start, with the other program, must leave all three as they are.
  spit(folder() / "WATER.DAT", "8 0 0 0 1\r\n");
  fs::remove(folder() / "METHANE.DAT");
  spit(folder() / "OWN.DAT", "7 0 0 0 1\r\n");
  const Outcome second = start({"4"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(slurp(folder() / "WATER.DAT"), "8 0 0 0 1\r\n");
  EXPECT_FALSE(fs::exists(folder() / "METHANE.DAT"));
  EXPECT_FALSE(menuNumberOf(second.out, "OWN").empty()) << second.out;
  // No temporary copy is left behind.
  for (const auto& entry : fs::directory_iterator(folder())) {
    // A name that begins with a dot is taken as a sign of an unfinished copy.
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

// A first start that cannot copy every sample (a full disc: here a limit on
// the size of any file) leaves no folder, says why, and the next start
// copies them all.
TEST_F(Launcher, AFailedFirstCopyLeavesNothingAndIsTriedAgain) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered to 1024 bytes. The hard limit stays, so that the old value can
  // be put back without privileges.
  const rlimit small{1024, saved.rlim_max};
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. An ignored signal stays
  // ignored in the child across exec, so there the write fails with an error that the launcher can
  // report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The child inherits the limit, which also covers the files that take its output, so its
  // messages have to fit in 1024 bytes.
  const Outcome full = start({"16"});
  // Limit and signal are restored before anything is checked, so a failed expectation cannot leave
  // them in force for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("sphera-desktop: cannot write"), std::string::npos) << full.err;
  // The whole home must be empty, which rules out a partial copy under another name as well as the
  // folder itself.
  EXPECT_TRUE(fs::is_empty(home_.path()));

  const Outcome again = start({"16"});
  ASSERT_EQ(again.status, 0) << again.err;
  for (const std::string& name : sampleNames()) {
    EXPECT_EQ(slurp(folder() / name), slurp(kStage / "share/sphera/samples" / name)) << name;
  }
}

TEST_F(Launcher, AFolderTheUserMadeIsNotFilled) {
  // The folder's existence alone decides. It holds one altered sample and lacks the rest, so both
  // overwriting and filling in would be noticed.
  fs::create_directory(folder());
  spit(folder() / "ETHANOL.DAT", "6 0 0 0 1\r\n");
  const Outcome started = start({"16"});
  ASSERT_EQ(started.status, 0) << started.err;
  EXPECT_EQ(slurp(folder() / "ETHANOL.DAT"), "6 0 0 0 1\r\n");
  EXPECT_FALSE(fs::exists(folder() / "WATER.DAT"));
}

TEST_F(Launcher, AsksTheProgramForAWindow) {
  // With no display the program must say so, not fall back to reading a
  // terminal that a menu never gives it; built without the window, it says
  // that instead. Only a program that found and loaded its installed window
  // module gets as far as looking for a display.
  const Outcome started = start({"4"}, "1\n30\n",
                                {{"SPHERA_DISPLAY", std::nullopt},
                                 {"DISPLAY", std::nullopt},
                                 {"WAYLAND_DISPLAY", std::nullopt},
                                 {"SDL_VIDEODRIVER", "none-at-all"}});
  EXPECT_EQ(started.status, 2);
  const char* refusal = SPHERA_WINDOW_BUILT ? "no display" : "This build has no window backend";
  EXPECT_NE(started.err.find(refusal), std::string::npos) << started.err;
  // Nothing on standard output shows that the menu was not printed before the refusal.
  EXPECT_EQ(started.out, "");
}

struct FailingStart {
  std::vector<std::string> args;
  // Puts a plain file where the launcher expects its folder.
  bool folderIsAFile;
  int status;
  const char* message;
};

TEST_F(Launcher, RefusesWhatItCannotUse) {
  const FailingStart cases[] = {
      {{}, false, 2, "Usage: sphera-desktop 4|16"},
      {{"8"}, false, 2, "Usage: sphera-desktop 4|16"},
      {{"4", "16"}, false, 2, "Usage: sphera-desktop 4|16"},
      {{"16"}, true, 1, "cannot change to"},
  };
  for (const FailingStart& c : cases) {
    // The cases share one home, so whatever the previous one left at this path is cleared first.
    fs::remove_all(folder());
    if (c.folderIsAFile) spit(folder(), "not a folder");
    const Outcome started = start(c.args);
    EXPECT_EQ(started.status, c.status) << c.message;
    EXPECT_NE((started.out + started.err).find(c.message), std::string::npos)
        << started.out << started.err;
    // The file must survive the refusal; in the other cases no plain file may have appeared in its
    // place.
    EXPECT_EQ(fs::is_regular_file(folder()), c.folderIsAFile);
  }
}

// ---------------------------------------------------------------------------
// The copyright file names exactly the libraries the installed programs
// turned out to link, each through the Debian package that holds it.

TEST(InstalledTree, CopyrightNamesTheLibrariesTheProgramsLink) {
  if (!haveTool("objdump")) GTEST_SKIP() << "objdump is not installed (Debian: binutils)";
  std::set<std::string> needed;
  for (const auto& entry : fs::recursive_directory_iterator(kStage)) {
    // The programs, and the window module (a library: not executable).
    const bool program = access(entry.path().c_str(), X_OK) == 0;
    // Folders also pass the access test, hence the check for a regular file. The window module is
    // loaded at run time and not linked by the programs, so its own libraries are found only by
    // including it.
    if (!entry.is_regular_file() || (!program && entry.path().extension() != ".so")) continue;
    const Outcome dumped = run({"objdump", "-p", entry.path().string()}, ".");
    ASSERT_EQ(dumped.status, 0) << entry.path() << dumped.err;
    std::istringstream lines(dumped.out);
    for (std::string word; lines >> word;) {
      // Reads word by word: in a line such as "NEEDED libc.so.6" the word after the mark is the
      // library's name.
      if (word == "NEEDED" && lines >> word) needed.insert(word);
    }
  }
  // Guards the comparison below: if the output were not understood, the empty set would look like
  // programs that link nothing.
  ASSERT_TRUE(needed.contains("libc.so.6")) << "objdump listed no libraries";
  const std::string copyright = slurp(kStage / "share/doc/sphera/copyright");
  // Pairs a library's file name with its Debian package. Only these four are compared, so another
  // library needs a row here to be covered.
  const std::pair<const char*, const char*> libraries[] = {
      {"libpng16.so.16", "libpng16-16"},
      {"libSDL2-2.0.so.0", "libsdl2-2.0-0"},
      {"libgif.so.7", "libgif7"},
      {"libopenbabel.so.7", "libopenbabel7"},
  };
  for (const auto& [soname, package] : libraries) {
    // Compares two yes-or-no answers, so a library linked but not named fails just like one named
    // but not linked. The line break after the package keeps a longer package name from matching.
    EXPECT_EQ(needed.contains(soname),
              copyright.find(std::string("through ") + package + "\n") != std::string::npos)
        << soname;
  }
  if (SPHERA_WINDOW_BUILT) {
    EXPECT_TRUE(needed.contains("libSDL2-2.0.so.0"));
  }
}

}  // namespace
}  // namespace sphera::testing
