// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the programs: settings and key scripts that keep them from
// starting, and which key script a headless run types.
#include <gtest/gtest.h>

#include "built_features.h"
#include "e2e_support.h"
#include "test_support.h"

namespace sphera::testing {
namespace {

TEST(Start, UnusableSettingsStopTheProgramWithAMessage) {
  TempFolder folder;
  folder.write("bad.txt", "1{nope}");
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    const char* message;
  } cases[] = {
      {"unknown display",
       {{"SPHERA_DISPLAY", "tv"}},
       "SPHERA_DISPLAY must be window or headless, not tv\n"},
      {"control bytes in a setting",
       {{"SPHERA_DISPLAY", "tv\x1B[2J"}},
       "SPHERA_DISPLAY must be window or headless, not tv\\x1B[2J\n"},
      {"control bytes in the script's name",
       {{"SPHERA_KEYS", "gone\x07.txt"}},
       "Cannot read the key script gone\\x07.txt: No such file or directory\n"},
      {"missing script",
       {{"SPHERA_KEYS", "missing.txt"}},
       "Cannot read the key script missing.txt: No such file or directory\n"},
      {"folder as the script",
       {{"SPHERA_KEYS", "."}},
       "Cannot read the key script .: Is a directory\n"},
      {"bad named script", {{"SPHERA_KEYS", "bad.txt"}}, "Key script bad.txt: bad token"},
      {"bad script on standard input", {}, "Key script (standard input): bad token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = runHeadless(kSphera4, folder.path(), "1{nope}", c.environment);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0U) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(Start, ANamedScriptIsTypedAndStandardInputLeftAlone) {
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  folder.write("keys.txt", "{shot named.png}");
  const ProgramRun run =
      runHeadless(kSphera16, folder.path(), "1{nope}", {{"SPHERA_KEYS", "keys.txt"}});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "named.png"));
}

// Where no display can be reached a window is not opened on a driver that
// shows nothing: asked for, it is refused at once; by default the program
// runs headless on the terminal, with nothing on standard error.
TEST(Start, NoDisplayMeansHeadlessOrAClearRefusal) {
  TempFolder folder;
  folder.write("WATER.DAT", "1 0 0 0 1\r\n");
  const std::map<std::string, std::string> noDisplay = {{"DISPLAY", kUnset},
                                                        {"WAYLAND_DISPLAY", kUnset},
                                                        {"XDG_RUNTIME_DIR", kUnset},
                                                        {"SDL_VIDEODRIVER", kUnset}};

  std::map<std::string, std::string> asked = noDisplay;
  asked["SPHERA_DISPLAY"] = "window";
  if (!kWindowBuilt) GTEST_SKIP() << kWithoutWindow;
  const ProgramRun refused = runHeadless(kSphera4, folder.path(), "1\n", asked);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "no display: set DISPLAY or use SPHERA_DISPLAY=headless\n");
  EXPECT_EQ(refused.out, "");

  std::map<std::string, std::string> byDefault = noDisplay;
  byDefault["SPHERA_DISPLAY"] = kUnset;
  const ProgramRun headless = runHeadless(kSphera4, folder.path(), "", byDefault);
  EXPECT_EQ(headless.status, 0);
  EXPECT_EQ(headless.err, "");
  EXPECT_NE(headless.out.find("CHOOSE A MOLECULE ( 1 - 1 ) :"), std::string::npos) << headless.out;
}

}  // namespace
}  // namespace sphera::testing
