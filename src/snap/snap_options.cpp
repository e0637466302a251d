// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading sphera-snap's command line.
#include "snap/snap_options.h"

#include <charconv>
#include <cmath>
#include <string>

#include "pages/sphera_snap_help.h"

namespace sphera::snap {

const char* const kUsage = kSnapHelp;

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

// The page's address, which the link's fragment is added to.
std::string parseLink(const std::string& text) {
  if (text.empty() || text.find_first_of("# \t\r\n") != std::string::npos) {
    throw UsageError("--link needs the page's address, without a # or blanks, not '" + text + "'");
  }
  return text;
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
    if (arg == "--version") {
      options.version = true;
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
                 name == "--spin" || name == "--strip" || name == "--aspect" || name == "--fps" ||
                 name == "--link") {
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
      } else if (name == "--link") {
        options.link = parseLink(value);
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
  if (options.link && (options.sheet || options.spin || options.strip)) {
    throw UsageError("--link prints a link and writes no pictures");
  }
  if (!options.help && !options.version && options.input.empty()) {
    throw UsageError("no input file");
  }
  return options;
}

}  // namespace sphera::snap
