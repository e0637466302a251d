// The mol2dat program: command line, reading, checking and writing, with
// its streams passed in so that it can run inside tests.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/readers.h"

namespace sphera::mol2dat {

extern const char* const kUsage;

struct Options {
  std::string input;
  std::optional<std::string> output;
  std::optional<int> first;
  std::optional<InputFormat> format;
  bool force = false;
  bool orient = false;
  bool help = false;
  bool version = false;
};

// The largest input read; a molecule file of any format is far smaller.
constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// A command line that cannot be followed.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the program's name.
Options parseOptions(const std::vector<std::string>& args);

// The default output name for an input: its base name upper-cased, without
// characters a DOS name cannot hold, cut to 8 characters, plus ".DAT".
// Empty when nothing usable is left.
std::string dosOutputName(std::string_view inputPath);

// A molecule made ready for the viewer.
struct Conversion {
  std::string datBytes;   // the .DAT file's bytes
  std::size_t kept = 0;   // atoms written
  std::size_t total = 0;  // atoms the input holds
};

// Reads `input` (as `format`, or as its extension says), keeps the first
// `first` atoms when given, turns them to their principal axes when
// `orient` asks, and makes the .DAT file's bytes. Throws ConversionError,
// worded for the user, when it cannot.
Conversion convertMolecule(const std::string& input, std::optional<InputFormat> format,
                           std::optional<int> first, bool orient = false);

// Runs the program; returns its exit status: 0 done, 1 the input or the
// output failed, 2 the command line was wrong.
int runMol2dat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace sphera::mol2dat
