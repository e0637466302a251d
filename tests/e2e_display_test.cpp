// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Choosing the display: where none can be reached, the program runs
// headless on its own rather than in a window nobody can see. The window's
// libraries come in a module of their own, loaded only for a window.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

TEST(DisplayChoice, WithoutAnyDisplayTheProgramRunsHeadless) {
  // A console with a graphics card of its own could show a window.
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "a graphics console may be reachable";
  TempFolder folder;
  folder.write("ONE.DAT", "7 0 0 0 1\r\n");
  std::filesystem::create_directory(folder.path() / "runtime");
  // A program that hangs in an invisible window is stopped after a while.
  for (const std::string& program : {kSphera4, kSphera16}) {
    folder.write("start", "#!/bin/sh\nexec timeout 10 " + program + "\n");
    std::filesystem::permissions(folder.path() / "start", std::filesystem::perms::owner_all);
    const ProgramRun run = runHeadless((folder.path() / "start").string(), folder.path(), "1\n30\n",
                                       {{"SPHERA_DISPLAY", ""},
                                        {"DISPLAY", ""},
                                        {"WAYLAND_DISPLAY", ""},
                                        {"SDL_VIDEODRIVER", ""},
                                        {"XDG_RUNTIME_DIR", (folder.path() / "runtime").string()}});
    EXPECT_EQ(run.status, 0) << program << ": " << run.err;
    EXPECT_NE(run.out.find("CHOOSE A MOLECULE"), std::string::npos) << program;
  }
}

// The dynamic loader's account of the files it opened goes to standard
// error, so a run tells whether SDL came into it.
bool loadedSdl(const ProgramRun& run) { return run.err.find("libSDL2") != std::string::npos; }

TEST(WindowModule, IsLoadedOnlyWhenAWindowIsShown) {
  if (!kWindowBuilt) GTEST_SKIP() << kWithoutWindow;
  TempFolder folder;
  folder.write("ONE.DAT", "7 0 0 0 1\r\n");
  folder.write("menu.txt", "{shot headless.png}");
  folder.write("window.txt", "{shot window.png}");
  // The window waits for keys once its script is used up; it is stopped
  // once its shot is there.
  folder.write("in-window", R"(#!/bin/sh
"$PROGRAM" & pid=$!
i=0
while [ ! -e window.png.txt ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i + 1)); done
kill -TERM $pid
wait $pid
)");
  std::filesystem::permissions(folder.path() / "in-window", std::filesystem::perms::owner_all);
  const std::map<std::string, std::string> noDisplay = {{"LD_DEBUG", "files"},
                                                        {"DISPLAY", kUnset},
                                                        {"WAYLAND_DISPLAY", kUnset},
                                                        {"XDG_RUNTIME_DIR", kUnset},
                                                        {"SDL_VIDEODRIVER", kUnset}};
  for (const std::string& program : {kSphera4, kSphera16}) {
    SCOPED_TRACE(program);
    std::map<std::string, std::string> headless = noDisplay;
    headless["DISPLAY"] = ":99";
    headless["SPHERA_KEYS"] = "menu.txt";
    const ProgramRun asked = runHeadless(program, folder.path(), "", headless);
    EXPECT_EQ(asked.status, 0);
    EXPECT_FALSE(loadedSdl(asked)) << asked.err;

    if (!std::filesystem::exists("/dev/dri")) {
      std::map<std::string, std::string> byDefault = noDisplay;
      byDefault["SPHERA_DISPLAY"] = kUnset;
      const ProgramRun nothingFound = runHeadless(program, folder.path(), "", byDefault);
      EXPECT_EQ(nothingFound.status, 0);
      EXPECT_FALSE(loadedSdl(nothingFound)) << nothingFound.err;
    }

    std::map<std::string, std::string> window = noDisplay;
    window["SPHERA_DISPLAY"] = "window";
    window["SDL_VIDEODRIVER"] = "dummy";
    window["SPHERA_KEYS"] = "window.txt";
    window["PROGRAM"] = program;
    const ProgramRun shown =
        runHeadless((folder.path() / "in-window").string(), folder.path(), "", window);
    EXPECT_EQ(shown.status, 0);
    EXPECT_TRUE(loadedSdl(shown));
    // The same screen, whichever backend showed it.
    const std::optional<Image> inWindow = readPng(folder.path() / "window.png");
    const std::optional<Image> inTerminal = readPng(folder.path() / "headless.png");
    ASSERT_TRUE(inWindow && inTerminal);
    EXPECT_EQ(inWindow->width, inTerminal->width);
    EXPECT_TRUE(inWindow->rgb == inTerminal->rgb);
    std::filesystem::remove(folder.path() / "window.png.txt");
  }
}

// A module that is missing or broken is reported as clearly as a missing
// display where a window was asked for; otherwise the program runs headless,
// as it would without a display.
TEST(WindowModule, OneThatCannotBeLoadedIsReportedWhenAWindowIsAskedFor) {
  if (!kWindowBuilt) GTEST_SKIP() << kWithoutWindow;
  TempFolder folder;
  folder.write("ONE.DAT", "7 0 0 0 1\r\n");
  // A program alone in a folder of its own finds no module beside it.
  const std::filesystem::path bin = folder.path() / "bin";
  std::filesystem::create_directory(bin);
  std::filesystem::copy_file(kSphera4, bin / "sphera4");
  const std::string program = (bin / "sphera4").string();
  // A library, but not the window's: libpng, which this test links too.
  Dl_info libpng{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&png_access_version_number), &libpng), 0);
  std::ifstream in(libpng.dli_fname, std::ios::binary);
  const std::string otherLibrary{std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>()};
  ASSERT_FALSE(otherLibrary.empty()) << libpng.dli_fname;
  const struct {
    const char* name;
    std::optional<std::string> module;  // nullopt: none
    const char* reason;
    bool pathBesideProgram;
  } cases[] = {
      {"missing", std::nullopt, "cannot open shared object file: No such file or directory", false},
      {"not a library",
       "A text file where the module should be, longer than the header that a library starts "
       "with.\n",
       "invalid ELF header", true},
      {"another library", otherLibrary, "undefined symbol: spheraWindowModule", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.module) folder.write("bin/sphera-window.so", *c.module);
    const ProgramRun refused =
        runHeadless(program, folder.path(), "", {{"SPHERA_DISPLAY", "window"}, {"DISPLAY", ":99"}});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err.rfind("cannot load the window module ", 0), 0U) << refused.err;
    EXPECT_NE(refused.err.find(std::string(".so: ") + c.reason + "; use SPHERA_DISPLAY=headless\n"),
              std::string::npos)
        << refused.err;
    if (c.pathBesideProgram) {
      EXPECT_NE(refused.err.find((bin / "sphera-window.so").string() + ": "), std::string::npos)
          << refused.err;
    }
    EXPECT_EQ(refused.out, "");

    const ProgramRun headless =
        runHeadless(program, folder.path(), "", {{"SPHERA_DISPLAY", kUnset}, {"DISPLAY", ":99"}});
    EXPECT_EQ(headless.status, 0);
    EXPECT_EQ(headless.err, "");
    EXPECT_NE(headless.out.find("CHOOSE A MOLECULE ( 1 - 1 ) :"), std::string::npos)
        << headless.out;
  }
}

}  // namespace
}  // namespace sphera::testing
