// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading sphera-snap's command line.
#include "snap/snap_options.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sphera::snap {

const char* const kUsage =
    "Usage: sphera-snap INPUT [--program 4|16] [--theta DEG] [--sheet OUT.png]\n"
    "                   [--spin OUT.gif] [--strip OUT.gif] [--aspect native|4:3] [--fps N]\n"
    "                   [--force]\n"
    "\n"
    "Draws a molecule exactly as sphera4 or sphera16 does, headless, and saves\n"
    "the pictures. INPUT is a .DAT file or a molecule mol2dat reads (XYZ, PDB,\n"
    "MOL/SDF, and with Open Babel every format it knows); it is viewed as menu\n"
    "entry 1 at the tilt angle given.\n"
    "\n"
    "  --program 4|16   the program that draws it (default 16)\n"
    "  --theta DEG      the tilt angle, as typed at the prompt (default 30)\n"
    "  --sheet OUT.png  the finished sheet, pixel for pixel as the program shows it\n"
    "  --spin OUT.gif   the molecule turning: the sheet's cells in order, looping\n"
    "  --strip OUT.gif  the screen during one full turn of the strip playback\n"
    "  --aspect A       native (one file pixel per screen pixel) or 4:3 as the\n"
    "                   monitor showed it (default: SPHERA_RECORD_ASPECT, else native)\n"
    "  --fps N          GIF frames a second, 1 to 50 (default: SPHERA_FPS, else 30)\n"
    "  --force          replace an output even when it is read-only\n"
    "  -h, --help       show this text\n"
    "\n"
    "With none of --sheet, --spin and --strip it writes NAME-sheet.png and\n"
    "NAME-spin.gif beside INPUT. An output that is a device or a FIFO is written\n"
    "into, never replaced; the outputs are written all or none.\n";

namespace {

constexpr std::size_t kLongestTheta = 255;

int parseProgram(const std::string& text) {
  if (text == "4") return 4;
  if (text == "16") return 16;
  throw UsageError("--program must be 4 or 16, not '" + text + "'");
}

// Typed at the prompt as given, so the viewer reads it by its own rules;
// checked here so that a typing slip is a usage error, not a viewer that
// asks again with no one to answer.
std::string parseTheta(const std::string& text) {
  // The prompt takes so many characters and drops the rest; a value cut
  // there would be another angle.
  if (text.size() > kLongestTheta) {
    throw UsageError("--theta is " + std::to_string(text.size()) +
                     " characters long; the prompt takes at most " + std::to_string(kLongestTheta));
  }
  double value = 0;
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc{} || stop != end || !std::isfinite(value)) {
    throw UsageError("--theta needs a number of degrees, not '" + text + "'");
  }
  return text;
}

PictureAspect parseAspect(const std::string& text) {
  const std::optional<PictureAspect> aspect = parsePictureAspect(text);
  if (!aspect || text.empty())
    throw UsageError("--aspect must be native or 4:3, not '" + text + "'");
  return *aspect;
}

int parseFps(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value < 1 ||
      value > kMostFramesPerSecond) {
    throw UsageError("--fps needs a whole number from 1 to " +
                     std::to_string(kMostFramesPerSecond) + ", not '" + text + "'");
  }
  return value;
}

std::string nonEmpty(const std::string& option, const std::string& text) {
  if (text.empty()) throw UsageError(option + " needs a file name");
  return text;
}

}  // namespace

SnapOptions parseSnapOptions(const std::vector<std::string>& args) {
  SnapOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    if (arg == "--force") {
      options.force = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      // --name VALUE or --name=VALUE.
      const std::size_t equals = arg.find('=');
      const std::string name = arg.substr(0, equals);
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (name == "--program" || name == "--theta" || name == "--sheet" ||
                 name == "--spin" || name == "--strip" || name == "--aspect" || name == "--fps") {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        value = args[++i];
      }
      if (name == "--program") {
        options.program = parseProgram(value);
      } else if (name == "--theta") {
        options.theta = parseTheta(value);
      } else if (name == "--sheet") {
        options.sheet = nonEmpty(name, value);
      } else if (name == "--spin") {
        options.spin = nonEmpty(name, value);
      } else if (name == "--strip") {
        options.strip = nonEmpty(name, value);
      } else if (name == "--aspect") {
        options.aspect = parseAspect(value);
      } else if (name == "--fps") {
        options.fps = parseFps(value);
      } else {
        throw UsageError("unknown option '" + arg + "'");
      }
      continue;
    }
    if (!options.input.empty()) {
      throw UsageError("more than one input file ('" + options.input + "', '" + arg + "')");
    }
    options.input = arg;
  }
  if (!options.help && options.input.empty()) throw UsageError("no input file");
  return options;
}

}  // namespace sphera::snap
