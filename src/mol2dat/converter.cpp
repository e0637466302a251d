// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The mol2dat program's flow: options, read, check, write.
#include "mol2dat/converter.h"

#include <filesystem>

#include "mol2dat/conversion.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/openbabel_reader.h"
#include "platform/text.h"

namespace sphera::mol2dat {

const char* const kUsage =
    "Usage: mol2dat INPUT [-o OUTPUT.DAT] [options]\n"
    "       mol2dat --smiles SMILES [-o OUTPUT.DAT]    mol2dat --list-formats\n"
    "\n"
    "Converts a molecule into a .DAT file for sphera4 and sphera16: one atom per\n"
    "line, \"type x y z radius\", DOS line ends. The element gives the type code\n"
    "(the colour) and the van der Waals radius; coordinates are kept as they are\n"
    "(angstrom) unless --orient is given. mol2dat reads XYZ, PDB and MDL\n"
    "molfile/SD files itself, and with Open Babel every format the library\n"
    "knows (--list-formats).\n"
    "\n"
    "How the viewer shows the axes: it turns the molecule about its z axis, the\n"
    "vertical of every picture (z down, x to the right, y towards you), one step\n"
    "per picture. The view angle (theta) tilts that axis towards you: at 0 each\n"
    "picture shows the x-z plane, at 90 you look along the z axis at the x-y\n"
    "plane. A molecule drawn flat in x-y, as most files are, is edge-on at 0 and\n"
    "face-on only at 90; --orient turns it so that it reads well at 0.\n"
    "\n"
    "  -o OUTPUT      write OUTPUT (default: INPUT's base name in upper case,\n"
    "                 cut to 8 characters, with .DAT, in the current folder;\n"
    "                 - for standard output; a device or FIFO is written into)\n"
    "  --first N      keep the first N atoms (1 to 200); the viewer holds at\n"
    "                 most 200, so larger inputs need this or --residues\n"
    "  --format F     read INPUT as F (xyz, pdb, mol or sdf, or an Open Babel\n"
    "                 code such as cif, mmcif, mol2, cml) instead of going by\n"
    "                 its extension\n"
    "  --reader R     builtin or openbabel: which reads xyz, pdb and mol files\n"
    "  --list-formats print the formats this mol2dat reads\n"
    "  --smiles S     make the molecule from a SMILES string: hydrogens added,\n"
    "                 3D coordinates built and cleaned up by a force field; a\n"
    "                 name after the string ('CCO ethanol') names the file\n"
    "  --inchi S      the same from an InChI string\n"
    "  --index N      of a file with several molecules, convert the N-th\n"
    "  --all          convert every molecule, each to a file of its own named\n"
    "                 after its title or INPUT's name and its number\n"
    "  --residues[=chain]\n"
    "                 one disc per residue, coloured by residue kind (or by\n"
    "                 chain); waters are left out\n"
    "  --waters       with --residues: keep the waters\n"
    "  --ligands      with --residues: hetero groups other than water as atoms\n"
    "  --chain A[,B]  keep only these chains\n"
    "  --add-hydrogens  add the hydrogens the file leaves out\n"
    "  --build-3d     build 3D coordinates for a flat (2D) drawing\n"
    "  --orient       centre the molecule and turn it to its principal axes: the\n"
    "                 largest spread along z (vertical), the second along x, the\n"
    "                 smallest along y (depth), so the two largest lie in the x-z\n"
    "                 plane seen face-on at theta 0; a turn, never a mirror image.\n"
    "                 Molecules built by --smiles, --inchi and --build-3d are\n"
    "                 always turned so\n"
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

void parseFormat(const std::string& text, Options& options) {
  options.format = formatFromName(text);
  options.libraryFormat.reset();
  if (options.format) return;
  if (libraryReads(text)) {
    options.libraryFormat = text;
    return;
  }
  throw UsageError("--format must be xyz, pdb or mol" +
                   std::string(libraryAvailable() ? " or a code from --list-formats" : "") +
                   ", not '" + text + "'");
}

int parseIndex(const std::string& text) {
  const int n = parseWholeNumber<int>(text).value_or(0);
  if (n < 1) throw UsageError("--index needs a whole number from 1, not '" + text + "'");
  return n;
}

std::vector<std::string> parseChains(const std::string& text) {
  std::vector<std::string> chains;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) chains.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (chains.empty()) throw UsageError("--chain needs a chain name");
  return chains;
}

// Every option that only the library can carry out.
void checkLibraryNeeds(const Options& options) {
  if (libraryAvailable()) return;
  const char* needs = options.smiles                            ? "--smiles"
                      : options.inchi                           ? "--inchi"
                      : options.reader == ReaderChoice::Library ? "--reader openbabel"
                      : options.addHydrogens                    ? "--add-hydrogens"
                      : options.build3d                         ? "--build-3d"
                                                                : nullptr;
  if (needs)
    throw UsageError(std::string(needs) +
                     " needs Open Babel, which this mol2dat was built without");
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
      parseFormat(value(arg), options);
    } else if (arg.starts_with("--format=")) {
      parseFormat(arg.substr(9), options);
    } else if (arg == "--reader" || arg.starts_with("--reader=")) {
      const std::string reader = arg == "--reader" ? value(arg) : arg.substr(9);
      if (reader == "builtin")
        options.reader = ReaderChoice::Builtin;
      else if (reader == "openbabel")
        options.reader = ReaderChoice::Library;
      else
        throw UsageError("--reader must be builtin or openbabel, not '" + reader + "'");
    } else if (arg == "--list-formats") {
      options.listFormats = true;
    } else if (arg == "--smiles") {
      options.smiles = value(arg);
    } else if (arg == "--inchi") {
      options.inchi = value(arg);
    } else if (arg == "--index" || arg.starts_with("--index=")) {
      options.index = parseIndex(arg == "--index" ? value(arg) : arg.substr(8));
    } else if (arg == "--all") {
      options.all = true;
    } else if (arg == "--residues" || arg == "--residues=kind") {
      options.residues = ResidueColours::Kind;
    } else if (arg == "--residues=chain") {
      options.residues = ResidueColours::Chain;
    } else if (arg == "--waters") {
      options.waters = true;
    } else if (arg == "--ligands") {
      options.ligands = true;
    } else if (arg == "--chain" || arg.starts_with("--chain=")) {
      options.chains = parseChains(arg == "--chain" ? value(arg) : arg.substr(8));
    } else if (arg == "--add-hydrogens") {
      options.addHydrogens = true;
    } else if (arg == "--build-3d") {
      options.build3d = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option '" + arg + "'");
    } else if (options.input.empty()) {
      options.input = arg;
    } else {
      throw UsageError("more than one input file ('" + options.input + "', '" + arg + "')");
    }
  }
  if (options.help || options.version || options.listFormats) return options;
  const bool notation = options.smiles || options.inchi;
  if (options.smiles && options.inchi)
    throw UsageError("--smiles and --inchi are one molecule each");
  if (notation && (options.all || options.index))
    throw UsageError("--smiles and --inchi give one molecule; --all and --index are for files");
  if (notation && !options.input.empty())
    throw UsageError("an input file and a molecule given by --smiles or --inchi are two inputs");
  if (!notation && options.input.empty()) throw UsageError("no input file");
  if (options.output && options.output->empty()) throw UsageError("-o needs a file name");
  if (options.all && options.output) throw UsageError("--all names its files itself; drop -o");
  if (options.all && options.index) throw UsageError("--all and --index cannot go together");
  if ((options.waters || options.ligands) && !options.residues)
    throw UsageError(std::string(options.waters ? "--waters" : "--ligands") +
                     " goes with --residues");
  checkLibraryNeeds(options);
  return options;
}

std::string dosOutputName(std::string_view inputPath) {
  const std::string name = dosBase(std::filesystem::path(inputPath).stem().string());
  return name.empty() ? std::string() : name + ".DAT";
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
  if (options.listFormats) {
    out << formatList();
    return flushed(out, err);
  }
  const int status = runConversion(options, out, err);
  return status != 0 ? status : flushed(out, err);
}

}  // namespace sphera::mol2dat
