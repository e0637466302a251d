#include "apps/launch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/headless.h"
#include "platform/backends/key_script.h"
#include "platform/backends/settings.h"
#include "platform/machine.h"
#include "viewer/driver.h"
#include "viewer/profile.h"
#if SPHERA_HAVE_WINDOW
#include "platform/backends/window.h"
#endif

namespace sphera {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

void printUsage(const char* program) {
  std::printf(
      "Usage: %s\n"
      "Run in a folder of molecule files (*.dat): pick a molecule, give a tilt angle,\n"
      "and watch it turn. The program takes no arguments; the machine it runs on is\n"
      "set through the environment:\n"
      "  SPHERA_DISPLAY  window or headless (default: window when a display is reachable)\n"
      "  SPHERA_KEYS     a key script to type (headless default: standard input)\n"
      "  SPHERA_SHOT     headless: a PNG written when the session ends\n"
      "  SPHERA_FPS      strip frames a second during the playback (default 30); headless,\n"
      "                  the pace a recording is timed at\n"
      "  SPHERA_RECORD_ASPECT  1:1 (default) or 4:3: the shape of screenshots and\n"
      "                  recordings\n"
      "Window keys: F12 saves sphera-NNNN.png, Shift+F12 starts and stops recording\n"
      "sphera-NNNN.gif, Alt+Enter toggles full screen.\n",
      program);
}

// Reads and parses a key script; on failure says why and sets `status`.
std::optional<std::vector<KeyScriptStep>> readKeyScript(std::istream& in, const std::string& name,
                                                        int& status) {
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    return parseKeyScript(text);
  } catch (const KeyScriptError& error) {
    std::fprintf(stderr, "Key script %s: %s\n", name.c_str(), error.what());
    status = 2;
    return std::nullopt;
  }
}

std::optional<std::vector<KeyScriptStep>> readKeyScript(const std::string& path, int& status) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "Cannot read the key script %s\n", path.c_str());
    status = 2;
    return std::nullopt;
  }
  return readKeyScript(in, path, status);
}

// The script named by SPHERA_KEYS, or standard input: typed live when it is
// a terminal, else read as a script.
std::unique_ptr<Backend> makeHeadless(HeadlessOptions options, int& status) {
  const std::string keysPath = environment("SPHERA_KEYS");
  std::optional<std::vector<KeyScriptStep>> script;
  if (!keysPath.empty()) {
    script = readKeyScript(keysPath, status);
  } else if (isatty(STDIN_FILENO)) {
    return makeTerminalBackend(STDIN_FILENO, std::move(options));
  } else {
    script = readKeyScript(std::cin, "(standard input)", status);
  }
  if (!script) return nullptr;
  return makeScriptedBackend(std::move(*script), std::move(options));
}

}  // namespace

int launch(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      printUsage(argv[0]);
      return 0;
    }
    if (argument == "--version") {
      std::printf("%s %s\n", activeProfile().moduleName, SPHERA_VERSION);
      return 0;
    }
  }

  const std::string display = environment("SPHERA_DISPLAY");
  if (!display.empty() && display != "window" && display != "headless") {
    std::fprintf(stderr, "SPHERA_DISPLAY must be window or headless, not %s\n", display.c_str());
    return 2;
  }

  const std::optional<PictureAspect> aspect = pictureAspectSetting();
  if (!aspect) return 2;

  std::unique_ptr<Backend> backend;
  // Files a headless session could not write; its status then says so.
  int failedWrites = 0;
#if SPHERA_HAVE_WINDOW
  if (display != "headless") {
    // A key script types its keys into the window first (for demonstrations
    // and tests); the real keyboard carries on after it.
    const std::string keysPath = environment("SPHERA_KEYS");
    std::vector<KeyScriptStep> script;
    if (!keysPath.empty()) {
      int status = 0;
      auto parsed = readKeyScript(keysPath, status);
      if (!parsed) return status;
      script = std::move(*parsed);
    }
    backend = makeWindowBackend(std::move(script), *aspect);
  }
  if (!backend && display == "window") {
    std::fprintf(stderr, "No display can be reached for a window.\n");
    return 2;
  }
#else
  if (display == "window") {
    std::fprintf(stderr, "This build has no window backend; use SPHERA_DISPLAY=headless.\n");
    return 2;
  }
#endif
  if (!backend) {
    HeadlessOptions options;
    const std::string shot = environment("SPHERA_SHOT");
    if (!shot.empty()) options.shotPath = shot;
    options.aspect = *aspect;
    options.framesPerSecond = framesPerSecondSetting();
    options.failedWrites = &failedWrites;
    int status = 0;
    backend = makeHeadless(std::move(options), status);
    if (!backend) return status;
  }

  Machine machine(*backend);
  const int status = runProgram(activeProfile().moduleName, machine, runViewer);
  return failedWrites > 0 ? 1 : status;
}

}  // namespace sphera
