// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Choosing the display: where none can be reached, the program runs
// headless on its own rather than in a window nobody can see.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace sphera::testing
