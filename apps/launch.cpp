// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "apps/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/common/key_script_player.h"
#include "backends/common/settings.h"
#include "backends/headless/headless.h"
#include "backends/window/window.h"
#include "backends/window/window_loader.h"
#include "pages/sphera4_help.h"
#include "platform/host_input.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "viewer/driver.h"
#include "viewer/profile.h"

namespace sphera {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void printUsage() { std::fputs(kViewerHelp, stdout); }

// The status of a program that could not start: its settings were wrong or
// its key script unusable. The message has been printed.
constexpr int kCannotStart = exit_status::kUnusableSettings;

// The window asked for cannot be shown: there is no display, or the module
// that shows it could not be loaded.
int noWindow() {
  const std::string problem = windowModuleProblem();
  if (problem.empty()) {
    std::fprintf(stderr, "no display: set DISPLAY or use SPHERA_DISPLAY=headless\n");
  } else {
    std::fprintf(stderr, "%s; use SPHERA_DISPLAY=headless\n", shownInMessage(problem).c_str());
  }
  return kCannotStart;
}

struct KeyScriptInput {
  std::shared_ptr<KeyScriptReader> reader;
  std::string name;
};

// Opens a key script and reads as much of it ahead as is there already, so
// that a mistake near its start stops the program before it starts; later
// ones are found as the script is typed. On failure says why and gives
// nothing.
std::optional<KeyScriptInput> openKeyScript(const std::string& path) {
  // The name comes from the environment and may hold any bytes.
  const std::string name = path.empty() ? "(standard input)" : shownInMessage(path);
  try {
    KeyScriptInput script{
        keyScriptFrom(path.empty() ? HostInput(STDIN_FILENO, name) : HostInput::open(path)), name};
    script.reader->readAhead();
    return script;
  } catch (const InputError& error) {
    std::fprintf(stderr, "Cannot read the key script %s: %s\n", name.c_str(),
                 error.reason().c_str());
  } catch (const KeyScriptError& error) {
    std::fprintf(stderr, "Key script %s: %s\n", name.c_str(), error.what());
  }
  return std::nullopt;
}

// Types the script SPHERA_KEYS named, if any; otherwise standard input: typed
// live when it is a terminal, else read as a script. Nothing when standard
// input is not a usable script (the message has been printed).
std::unique_ptr<Backend> makeHeadless(HeadlessOptions options,
                                      std::optional<KeyScriptInput> script) {
  if (!script) {
    if (isatty(STDIN_FILENO)) return makeTerminalBackend(STDIN_FILENO, std::move(options));
    script = openKeyScript("");
    if (!script) return nullptr;
  }
  return makeScriptedBackend(KeyScriptPlayer::stepsOf(script->reader), script->name,
                             std::move(options));
}

// Text printed for --help and --version that cannot reach standard output
// is a failure like any other output's.
int flushedStatus() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "Cannot write to standard output: %s\n", std::strerror(errno));
  return exit_status::kOutputFailed;
}

}  // namespace

int launch(int argc, char** argv, const DisplayProfile& profile) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      printUsage();
      return flushedStatus();
    }
    if (argument == "--version") {
      std::printf("%s %s\n", profile.moduleName, SPHERA_VERSION);
      return flushedStatus();
    }
  }

  const std::string display = environment("SPHERA_DISPLAY");
  if (!display.empty() && display != "window" && display != "headless") {
    std::fprintf(stderr, "SPHERA_DISPLAY must be window or headless, not %s\n",
                 shownInMessage(display).c_str());
    return kCannotStart;
  }

  if (display == "window" && !windowBackendBuilt()) {
    std::fprintf(stderr, "This build has no window backend; use SPHERA_DISPLAY=headless.\n");
    return kCannotStart;
  }

  // Whether there is a display decides everything after it, so it is the
  // first thing settled; a window asked for where none can be shown stops
  // here. Only a window asked for, or a display the environment may lead
  // to, loads the window's libraries; where the module cannot be loaded
  // the program runs headless, as it does without a display.
  const bool displayReachable = display != "headless" &&
                                (display == "window" || displayMayBeReachable()) &&
                                openWindowDisplay();
  if (display == "window" && !displayReachable) {
    return noWindow();
  }

  // The script SPHERA_KEYS names is read once, whichever backend types it.
  const std::string keysPath = environment("SPHERA_KEYS");
  std::optional<KeyScriptInput> script;
  if (!keysPath.empty()) {
    script = openKeyScript(keysPath);
    if (!script) return kCannotStart;
  }

  const std::optional<PictureAspect> aspect = pictureAspectSetting();
  if (!aspect) return kCannotStart;

  std::unique_ptr<Backend> backend;
  if (displayReachable) {
    // A key script types its keys into the window first (for demonstrations
    // and tests); the real keyboard carries on after it. The reader is
    // shared, so the headless backend still has the script if no window
    // opens (nothing has been read from it by then).
    backend =
        script ? makeWindowBackend(KeyScriptPlayer::stepsOf(script->reader), script->name, *aspect)
               : makeWindowBackend(std::vector<KeyScriptStep>{}, *aspect);
  }
  if (!backend && display == "window") {
    return noWindow();
  }
  if (!backend) {
    HeadlessOptions options;
    const std::string shot = environment("SPHERA_SHOT");
    if (!shot.empty()) options.shotPath = shot;
    options.aspect = *aspect;
    options.framesPerSecond = framesPerSecondSetting();
    backend = makeHeadless(std::move(options), std::move(script));
    if (!backend) return kCannotStart;
  }

  Machine machine(*backend);
  const int status =
      runOnMachine(profile.moduleName, machine, [&profile](Machine& m) { runViewer(m, profile); });
  // A file the session could not write, or a script that failed part way,
  // is told by the backend once the program has ended.
  return status != 0 ? status : backend->exitStatus();
}

}  // namespace sphera
