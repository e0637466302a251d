#include "apps/launch.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/backends/headless.h"
#include "platform/backends/key_script.h"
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
      "  SPHERA_KEYS     headless: a key script to type (default: standard input)\n"
      "  SPHERA_SHOT     headless: a PNG written when the session ends\n"
      "  SPHERA_FPS      window: strip frames a second during the playback (default 30)\n",
      program);
}

// The script named by SPHERA_KEYS, or standard input when it is not a terminal.
std::unique_ptr<Backend> makeHeadless(HeadlessOptions options, int& status) {
  const std::string keysPath = environment("SPHERA_KEYS");
  std::string text;
  if (!keysPath.empty()) {
    std::ifstream in(keysPath, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "Cannot read the key script %s\n", keysPath.c_str());
      status = 2;
      return nullptr;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (isatty(STDIN_FILENO)) {
    return makeTerminalBackend(STDIN_FILENO, std::move(options));
  } else {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  try {
    return makeScriptedBackend(parseKeyScript(text), std::move(options));
  } catch (const KeyScriptError& error) {
    std::fprintf(stderr, "Key script: %s\n", error.what());
    status = 2;
    return nullptr;
  }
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

  std::unique_ptr<Backend> backend;
#if SPHERA_HAVE_WINDOW
  if (display != "headless") backend = makeWindowBackend();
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
    int status = 0;
    backend = makeHeadless(std::move(options), status);
    if (!backend) return status;
  }

  Machine machine(*backend);
  return runProgram(activeProfile().moduleName, machine, runViewer);
}

}  // namespace sphera
