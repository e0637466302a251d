// The mol2dat program's flow: options, read, check, write.
#include "mol2dat/converter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <new>

#include "mol2dat/dat_file.h"
#include "mol2dat/orient.h"
#include "platform/atomic_file.h"
#include "platform/host_input.h"
#include "platform/text.h"

namespace sphera::mol2dat {

const char* const kUsage =
    "Usage: mol2dat INPUT [-o OUTPUT.DAT] [--first N] [--format xyz|pdb|mol] [--orient]\n"
    "               [--force]\n"
    "\n"
    "Converts a molecule in XYZ, PDB or MDL molfile/SD format into a .DAT file\n"
    "for sphera4 and sphera16: one atom per line, \"type x y z radius\", DOS line\n"
    "ends. The element gives the type code (the colour) and the van der Waals\n"
    "radius; coordinates are kept as they are (angstrom) unless --orient is given.\n"
    "\n"
    "How the viewer shows the axes: it turns the molecule about its z axis, the\n"
    "vertical of every picture (z down, x to the right, y towards you), one step\n"
    "per picture. The view angle (theta) tilts that axis towards you: at 0 each\n"
    "picture shows the x-z plane, at 90 you look along the z axis at the x-y\n"
    "plane. A molecule drawn flat in x-y, as most files are, is edge-on at 0 and\n"
    "face-on only at 90; --orient turns it so that it reads well at 0.\n"
    "\n"
    "  -o OUTPUT      write OUTPUT (default: INPUT's base name in upper case,\n"
    "                 cut to 8 characters, with .DAT, in the current folder)\n"
    "  --first N      keep the first N atoms (1 to 200); the viewer holds at\n"
    "                 most 200, so larger inputs need this\n"
    "  --format F     read INPUT as xyz, pdb or mol (also sdf) instead of going\n"
    "                 by its extension (.xyz, .pdb, .ent, .mol, .sdf)\n"
    "  --orient       centre the molecule and turn it to its principal axes: the\n"
    "                 largest spread along z (vertical), the second along x, the\n"
    "                 smallest along y (depth), so the two largest lie in the x-z\n"
    "                 plane seen face-on at theta 0; a turn, never a mirror image\n"
    "  --force        replace OUTPUT even when it is read-only (an existing\n"
    "                 writable file is replaced without it; the input never is)\n"
    "  -h, --help     show this text\n"
    "  --version      show the version\n";

namespace {

int parseFirst(const std::string& text) {
  const int n = parseWholeNumber<int>(text).value_or(0);
  if (n < 1 || n > kMaxAtoms)
    throw UsageError("--first needs a whole number from 1 to " + std::to_string(kMaxAtoms) +
                     ", not '" + text + "'");
  return n;
}

InputFormat parseFormat(const std::string& text) {
  std::optional<InputFormat> format = formatFromName(text);
  if (!format) throw UsageError("--format must be xyz, pdb or mol, not '" + text + "'");
  return *format;
}

// An upper-case 8.3 name ending in .DAT is what the viewer's menu expects.
bool isViewerName(const std::string& fileName) {
  if (fileName.size() < 5 || fileName.size() > 12) return false;
  if (fileName.substr(fileName.size() - 4) != ".DAT") return false;
  const std::string base = fileName.substr(0, fileName.size() - 4);
  for (char c : base)
    if (!std::isupper(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c)) && c != '_' && c != '-')
      return false;
  return true;
}

std::string readInput(const std::string& path) {
  try {
    return readWholeFile(path, kMaxInputBytes);
  } catch (const InputError& error) {
    throw ConversionError(shownInMessage(error.what()));
  }
}

// Replacing the input would lose the only copy of what was converted, and
// a read-only file says its owner wants it kept: both are refused before
// anything is read. Comparing device and inode catches every other name of
// the input (a symbolic or hard link, "./" in front).
void checkOutput(const std::string& input, const std::string& output, bool force) {
  struct stat in {};
  struct stat out {};
  if (::stat(output.c_str(), &out) != 0) return;  // nothing there yet
  if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
    reject(output, "is the input file; give another output name with -o");
  const bool readOnly = (out.st_mode & 0222) == 0 || ::access(output.c_str(), W_OK) != 0;
  if (S_ISREG(out.st_mode) && readOnly && !force)
    reject(output, "is read-only; not replaced (use --force to replace it)");
}

// What was printed must have reached its reader: a full disk or a closed
// pipe behind standard output is a failure too.
int flushed(std::ostream& out, std::ostream& err) {
  out.flush();
  if (out) return 0;
  err << "mol2dat: cannot write to standard output\n";
  return 1;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](const std::string& option) -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--orient") {
      options.orient = true;
    } else if (arg == "-o" || arg == "--output") {
      options.output = value(arg);
    } else if (arg.starts_with("--output=")) {
      options.output = arg.substr(9);
    } else if (arg == "--first") {
      options.first = parseFirst(value(arg));
    } else if (arg.starts_with("--first=")) {
      options.first = parseFirst(arg.substr(8));
    } else if (arg == "--format") {
      options.format = parseFormat(value(arg));
    } else if (arg.starts_with("--format=")) {
      options.format = parseFormat(arg.substr(9));
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option '" + arg + "'");
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      throw UsageError("more than one input file ('" + options.input + "', '" + arg + "')");
    }
  }
  if (!options.help && !options.version && options.input.empty()) {
    throw UsageError("no input file");
  }
  if (options.output && options.output->empty()) throw UsageError("-o needs a file name");
  return options;
}

std::string dosOutputName(std::string_view inputPath) {
  std::string base = std::filesystem::path(inputPath).stem().string();
  std::string name;
  for (char c : base) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80)
      name += asciiUpper(c);
    else if (c == '_' || c == '-')
      name += c;
    if (name.size() == 8) break;
  }
  return name.empty() ? std::string() : name + ".DAT";
}

Conversion convertMolecule(const std::string& input, std::optional<InputFormat> format,
                           std::optional<int> first, bool orient) {
  if (!format) format = formatFromExtension(input);
  if (!format) reject(input, "unknown file type; use --format xyz, pdb or mol");
  std::vector<SourceAtom> atoms = readMolecule(readInput(input), input, *format);
  const std::size_t total = atoms.size();
  if (total == 0) reject(input, "no atoms");
  if (first) {
    if (atoms.size() > static_cast<std::size_t>(*first)) atoms.resize(*first);
  } else if (total > static_cast<std::size_t>(kMaxAtoms)) {
    reject(input, std::to_string(total) + " atoms, but the viewer holds at most " +
                      std::to_string(kMaxAtoms) + "; use --first N to keep the first N");
  }
  if (orient) orientToPrincipalAxes(atoms);
  return {formatDat(toRecords(atoms, input)), atoms.size(), total};
}

int runMol2dat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Options options;
  try {
    options = parseOptions(args);
  } catch (const UsageError& e) {
    err << "mol2dat: " << shownInMessage(e.what()) << "\n" << kUsage;
    return 2;
  }
  if (options.help) {
    out << kUsage;
    return flushed(out, err);
  }
  if (options.version) {
    out << "mol2dat " << SPHERA_VERSION << "\n";
    return flushed(out, err);
  }

  try {
    // An input of no known type is the first thing to say about it.
    if (!options.format && !formatFromExtension(options.input))
      reject(options.input, "unknown file type; use --format xyz, pdb or mol");
    std::string output = options.output ? *options.output : dosOutputName(options.input);
    if (output.empty())
      reject(options.input, "no DOS file name can be made from this name; give one with -o");

    checkOutput(options.input, output, options.force);

    const Conversion conversion =
        convertMolecule(options.input, options.format, options.first, options.orient);
    writeDatFile(output, conversion.datBytes);

    if (!isViewerName(std::filesystem::path(output).filename().string()))
      err << "mol2dat: warning: " << output
          << " is not an upper-case 8.3 name ending in .DAT; the viewer may not list it\n";
    out << "mol2dat: wrote " << output << " (";
    if (conversion.kept < conversion.total) out << "first " << conversion.kept << " of ";
    out << conversion.total << " atoms)\n";
    return flushed(out, err);
  } catch (const ConversionError& e) {
    err << "mol2dat: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    // An input up to the size limit may still not fit a small machine.
    err << "mol2dat: " << shownInMessage(options.input) << ": not enough memory to convert it\n";
    return 1;
  }
}

}  // namespace sphera::mol2dat
