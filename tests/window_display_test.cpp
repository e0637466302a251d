// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Which of SDL's video drivers are worth starting when the user named none.
#if SPHERA_BUILT_WINDOW
#include "backends/window/window_display.h"

#include <gtest/gtest.h>

namespace sphera {
namespace {

// Runs a table of driver names and settings through worthTrying. Wayland is refused with no
// settings, and accepted with either a runtime directory or a socket path.
TEST(WindowDisplay, OnlyDriversThatCanShowAPictureAreTried) {
  const DisplaySettings none{};
  const DisplaySettings runtime{"", "", "/run/user/1000"};
  // An absolute socket path needs no runtime directory to resolve against, so that one stays empty
  // here.
  const DisplaySettings socketPath{"", "/tmp/wl-socket", ""};
  const struct {
    const char* driver;
    // Held by reference, so the settings above must outlive the table.
    const DisplaySettings& settings;
    bool tried;
  } cases[] = {
      {"x11", none, true},        {"KMSDRM", none, true},        {"offscreen", none, false},
      {"dummy", runtime, false},  {"evdev", none, false},        {"wayland", none, false},
      {"wayland", runtime, true}, {"wayland", socketPath, true},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch; the message identifies the failing row.
    EXPECT_EQ(worthTrying(c.driver, c.settings), c.tried)
        << c.driver << " with WAYLAND_DISPLAY=" << c.settings.waylandDisplay
        << " XDG_RUNTIME_DIR=" << c.settings.runtimeDir;
  }
}

}  // namespace
}  // namespace sphera
#else
#include <gtest/gtest.h>

#include "built_features.h"

// Same suite and test name as the windowed build, so the test reports as skipped instead of
// vanishing.
TEST(WindowDisplay, OnlyDriversThatCanShowAPictureAreTried) {
  GTEST_SKIP() << sphera::testing::kWithoutWindow;
}
#endif
