// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Reading sphera-snap's command line.
#include "snap/snap_options.h"

#include <charconv>
#include <cmath>
#include <string>

#include "mol2dat/atom_choices.h"
#include "pages/sphera_snap_help.h"
#include "snap/record_names.h"

namespace sphera::snap {

// Turns the argument list into one SnapOptions, or throws UsageError with a message for the user.
// parseSnapOptions walks the arguments once from left to right, trying the plain flags, then
// mol2dat's options, then its own, and keeps what is left as inputs. Each value is checked by its
// own small parser as it is met. Rules between options wait until the walk is over, because
// options may come in any order. That last step also fills in default picture names for a molecule
// given as a string.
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
  // from_chars reads a minus but refuses a plus, so a leading plus is stepped over: "+30" is read
  // from the "3".
  const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(begin, end, value);
  // An empty text or a lone "+" leaves nothing to read, "30x" stops before the end, and "inf" and
  // "nan" are read without error, so only the finite test refuses them.
  if (begin == end || error != std::errc{} || stop != end || !std::isfinite(value)) {
    throw UsageError("--theta needs a number of degrees, not '" + text + "'");
  }
  // The number was only a test; the text itself goes on, so "+30" keeps its sign.
  return text;
}

PictureAspect parseAspect(const std::string& text) {
  const std::optional<PictureAspect> aspect = parsePictureAspect(text);
  if (!aspect || text.empty())
    throw UsageError("--aspect must be native or 4:3, not '" + text + "'");
  return *aspect;
}

// A whole number from 1 to `largest`, for the option `name`.
int parseCount(const std::string& name, const std::string& text, int largest) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // from_chars skips neither blanks nor a plus, so " 5" and "+5" fail; "5x" stops early, and a
  // number too large for an int reports an error instead of wrapping.
  if (text.empty() || error != std::errc{} || stop != end || value < 1 || value > largest) {
    throw UsageError(name + " needs a whole number from 1 to " + std::to_string(largest) +
                     ", not '" + text + "'");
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

// Reads K up to the slash and N after it: "2/8" gives index 2 and count 8. Without a slash
// `middle` is the end of the text, so the count is given a ready-made error rather than reading
// from one past the end.
Shard parseShard(const std::string& text) {
  Shard shard;
  const std::size_t slash = text.find('/');
  const char* end = text.data() + text.size();
  const char* middle = text.data() + (slash == std::string::npos ? text.size() : slash);
  const auto [indexEnd, indexError] = std::from_chars(text.data(), middle, shard.index);
  const auto [countEnd, countError] =
      slash == std::string::npos ? std::from_chars_result{middle, std::errc::invalid_argument}
                                 : std::from_chars(middle + 1, end, shard.count);
  // Both numbers must fill their side of the slash: "/8" has no index, "2/8x" leaves a letter
  // over, and "3/2" asks for a shard beyond the count.
  if (indexError != std::errc{} || indexEnd != middle || countError != std::errc{} ||
      countEnd != end || shard.count < 1 || shard.index < 1 || shard.index > shard.count) {
    throw UsageError("--shard needs K/N with 1 <= K <= N, not '" + text + "'");
  }
  return shard;
}

// The options that only a run into --out-dir takes, and those it cannot.
void checkCombinations(SnapOptions& options) {
  // These requests need no molecule, so they must leave before a missing input becomes an error.
  if (options.help || options.version || options.convert.listFormats) return;
  try {
    mol2dat::checkAtomChoices(options.convert);
  } catch (const mol2dat::UsageError& error) {
    // mol2dat has a UsageError of its own, unrelated to this one; rethrowing lets a caller catch a
    // single type.
    throw UsageError(error.what());
  }
  const std::optional<std::string>& notation =
      options.convert.smiles ? options.convert.smiles : options.convert.inchi;
  if (notation) {
    if (!options.inputs.empty() || options.mergeGallery || options.outDir)
      throw UsageError("--smiles and --inchi are the one molecule drawn; drop the other inputs");
    if (options.convert.index) throw UsageError("--index is for files");
    if (!options.sheet && !options.spin && !options.strip) {
      // Named as mol2dat names it: by the name after the string.
      const std::size_t blank = notation->find_first_of(" \t");
      // Everything after the first blank is the name: 'CCO ethanol' hands "ethanol" to safeName. A
      // string without a blank gives no name and ends in the error below.
      const std::string name =
          blank == std::string::npos ? "" : safeName(notation->substr(blank + 1));
      if (name.empty())
        throw UsageError("give --sheet or --spin, or a name after the string ('CCO ethanol')");
      options.sheet = name + "-sheet.png";
      options.spin = name + "-spin.gif";
    }
    return;
  }
  if (options.outDir && options.convert.index)
    throw UsageError("--out-dir draws every molecule; --index picks one, so drop it");
  if (options.inputs.empty()) {
    throw UsageError(options.mergeGallery ? "--merge-gallery needs the folders to index"
                                          : "no input file");
  }
  if (!options.outDir) {
    // Tested before the number of inputs, so that merging several folders is not reported as too
    // many input files.
    if (options.mergeGallery) throw UsageError("--merge-gallery needs --out-dir DIR for its page");
    if (options.inputs.size() > 1) {
      throw UsageError("more than one input file ('" + options.inputs[0] + "', '" +
                       options.inputs[1] + "'); several go with --out-dir DIR");
    }
    // Only the first of the three that is set gets named in the message.
    const char* needsFolder = options.jobs     ? "--jobs"
                              : options.resume ? "--resume"
                              : options.shard  ? "--shard"
                                               : nullptr;
    if (needsFolder) throw UsageError(std::string(needsFolder) + " goes with --out-dir DIR");
    return;
  }
  if (options.sheet || options.spin || options.strip) {
    throw UsageError("--out-dir names every picture itself; drop --sheet, --spin and --strip");
  }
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
    // The walk goes on after a flag like this, so a bad option later on the line is still an
    // error.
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
    try {
      if (mol2dat::takeAtomChoice(args, i, options.convert)) continue;
    } catch (const mol2dat::UsageError& error) {
      throw UsageError(error.what());
    }
    // A lone "-" counts as an input here; anything longer that starts with a dash is an option.
    if (arg.size() > 1 && arg[0] == '-') {
      // --name VALUE or --name=VALUE.
      const std::size_t equals = arg.find('=');
      // Split at the first equals sign only: "--sheet=a=b.png" gives "a=b.png". With no equals
      // sign the name is the whole argument.
      const std::string name = arg.substr(0, equals);
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (name == "--program" || name == "--theta" || name == "--sheet" ||
                 name == "--spin" || name == "--strip" || name == "--aspect" || name == "--fps" ||
                 name == "--link" || name == "--out-dir" || name == "--jobs" || name == "--shard" ||
                 name == "--scale") {
        if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
        // Moves the loop past the value, which may itself start with a dash, as in "--theta -30".
        // An option that takes a value must be in the list above, or its two-word form arrives
        // with an empty value.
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
        options.fps = parseCount(name, value, kMostFramesPerSecond);
      } else if (name == "--link") {
        options.link = parseLink(value);
      } else if (name == "--scale") {
        options.scale = parseCount(name, value, kLargestScale);
      } else if (name == "--out-dir") {
        options.outDir = nonEmpty(name, value);
      } else if (name == "--jobs") {
        options.jobs = parseCount(name, value, kMostJobs);
      } else if (name == "--shard") {
        options.shard = parseShard(value);
      } else if (arg == "--resume") {
        // The whole argument is compared, not the name, so "--resume=yes" is an unknown option.
        options.resume = true;
      } else if (arg == "--merge-gallery") {
        options.mergeGallery = true;
      } else {
        throw UsageError("unknown option '" + arg + "'");
      }
      continue;
    }
    options.inputs.push_back(arg);
  }
  // Must run before checkCombinations, which may set sheet and spin itself; afterwards a link for
  // a named string would be refused for pictures nobody asked for.
  if (options.link &&
      (options.sheet || options.spin || options.strip || options.outDir || options.mergeGallery)) {
    throw UsageError("--link prints a link and writes no pictures");
  }
  if (!options.inputs.empty()) options.input = options.inputs.front();
  checkCombinations(options);
  return options;
}

}  // namespace sphera::snap
