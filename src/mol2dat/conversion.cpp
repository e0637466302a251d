// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion proper. A file is read molecule by molecule and only the
// one wanted is kept (or, with --all, each is written before the next is
// read), so memory stays within one molecule whatever the file holds.
#include "mol2dat/conversion.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>

#include "mol2dat/dat_file.h"
#include "mol2dat/openbabel_reader.h"
#include "mol2dat/orient.h"
#include "mol2dat/records.h"
#include "mol2dat/residues.h"
#include "platform/atomic_file.h"
#include "platform/host_input.h"
#include "platform/output_set.h"
#include "platform/text.h"

namespace sphera::mol2dat {
namespace {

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

// Read whole, up to a size no molecule file comes near, with the host's
// reason when it cannot be.
std::string readInputFile(const std::string& path) {
  try {
    return readWholeFile(path, kMaxInputBytes);
  } catch (const InputError& error) {
    throw ConversionError(shownInMessage(error.what()));
  }
}

const char* libraryCode(InputFormat format) {
  switch (format) {
    case InputFormat::Xyz:
      return "xyz";
    case InputFormat::Pdb:
      return "pdb";
    case InputFormat::Mol:
      return "sdf";
  }
  return "";
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
  return text;
}

std::vector<std::string> chainsOf(const Structure& structure) {
  std::vector<std::string> chains;
  for (const AtomResidue& r : structure.residues)
    if (std::find(chains.begin(), chains.end(), r.chain) == chains.end()) chains.push_back(r.chain);
  return chains;
}

void keepChains(Structure& structure, const std::vector<std::string>& wanted,
                const std::string& name) {
  if (structure.residues.empty()) reject(name, "names no chains to choose from");
  Structure kept;
  kept.title = structure.title;
  kept.dimensions = structure.dimensions;
  for (std::size_t i = 0; i < structure.atoms.size(); ++i) {
    if (std::find(wanted.begin(), wanted.end(), structure.residues[i].chain) == wanted.end())
      continue;
    kept.atoms.push_back(std::move(structure.atoms[i]));
    kept.residues.push_back(std::move(structure.residues[i]));
  }
  if (kept.atoms.empty())
    reject(name,
           "no chain " + joined(wanted) + " here; its chains are " + joined(chainsOf(structure)));
  structure = std::move(kept);
}

// The checks and choices that every molecule goes through, however read.
// `name` is the molecule in messages about it as a whole; atoms that know
// their line are named by `file` and line instead.
Conversion convertStructure(Structure structure, const std::string& name, const std::string& file,
                            const Options& options) {
  if (structure.dimensions < 3) {
    const std::string what =
        structure.dimensions == 2 ? "has only 2D coordinates (a drawing)" : "has no coordinates";
    reject(name, what + (libraryAvailable() ? "; --build-3d builds 3D ones"
                                            : "; this mol2dat, built without Open Babel, cannot "
                                              "build 3D ones"));
  }
  if (!options.chains.empty()) keepChains(structure, options.chains, name);
  std::vector<SourceAtom>& atoms = structure.atoms;
  const std::size_t atomCount = atoms.size();
  if (atomCount == 0) reject(name, "no atoms");
  const std::string& where = atoms.front().line > 0 ? file : name;
  Conversion conversion;
  conversion.title = structure.title;

  if (!options.residues) {
    // Only the atoms kept are looked up and turned: what lies past --first
    // is not drawn, so it neither fails the run nor tilts the axes.
    if (options.first) {
      if (atomCount > static_cast<std::size_t>(*options.first)) atoms.resize(*options.first);
    } else if (atomCount > static_cast<std::size_t>(kMaxAtoms)) {
      reject(name,
             std::to_string(atomCount) + " atoms, but the viewer holds at most " +
                 std::to_string(kMaxAtoms) + "; use --first N to keep the first N" +
                 (structure.residues.empty() ? "" : ", or --residues for one disc per residue"));
    }
    if (options.orient) orientToPrincipalAxes(atoms);
    conversion.datBytes = formatDat(toRecords(atoms, where, libraryElement));
    conversion.counts = atoms.size() < atomCount ? "first " + std::to_string(atoms.size()) +
                                                       " of " + std::to_string(atomCount) + " atoms"
                                                 : std::to_string(atomCount) + " atoms";
    return conversion;
  }

  // Records cut short of their residue fields name no residue either.
  if (std::all_of(structure.residues.begin(), structure.residues.end(),
                  [](const AtomResidue& r) { return r.name.empty(); }))
    reject(name, "names no residues; --residues needs a protein or nucleic acid file (PDB, mmCIF)");
  // The molecule is turned as a whole and its discs follow its atoms.
  if (options.orient) orientToPrincipalAxes(atoms);
  ResidueDiscs discs = residueDiscs(toRecords(atoms, where, libraryElement), structure.residues,
                                    {*options.residues, options.waters, options.ligands});
  if (discs.records.empty()) reject(name, "nothing but water; --waters keeps it");
  const std::size_t total = discs.records.size();
  if (!options.first && total > static_cast<std::size_t>(kMaxAtoms)) {
    std::string counts = std::to_string(discs.residues) + " residues";
    if (discs.ligandAtoms > 0)
      counts += " and " + std::to_string(discs.ligandAtoms) + " ligand atoms";
    const std::vector<std::string> chains = chainsOf(structure);
    reject(name,
           counts + ", but the viewer holds at most " + std::to_string(kMaxAtoms) +
               (chains.size() > 1 ? "; use --chain X to keep one chain (" + joined(chains) + ")"
                                  : "") +
               (discs.ligandAtoms > 0 ? "; without --ligands each ligand is one disc" : "") +
               "; or --first N for the first N");
  }
  std::string what = std::to_string(discs.residues) + " residues";
  if (discs.ligandAtoms > 0) what += " and " + std::to_string(discs.ligandAtoms) + " ligand atoms";
  what += " from " + std::to_string(atomCount) + " atoms";
  if (discs.waters > 0) what += ", " + std::to_string(discs.waters) + " waters left out";
  std::vector<DatRecord>& records = discs.records;
  if (options.first && total > static_cast<std::size_t>(*options.first))
    records.resize(*options.first);
  conversion.datBytes = formatDat(records);
  conversion.counts = records.size() < total
                          ? "first " + std::to_string(records.size()) + " discs of " + what
                          : what;
  return conversion;
}

// Replacing the input would lose the only copy of what was converted; a
// read-only file says its owner wants it kept (--force overrides that). The
// input is told by device and inode, so every other name of it (a symbolic
// or hard link, "./" in front) is caught. Other refusals are left to the
// write, which words them.
void checkOutput(const std::string& input, const std::string& output, bool force) {
  OutputSet outputs(input, force);
  const auto problem = outputs.add(output);
  if (!problem) return;
  switch (problem->refusal) {
    case OutputRefusal::IsInput:
      reject(output, "is the input file; give another output name with -o");
    case OutputRefusal::ReadOnly:
      reject(output, "is read-only; not replaced (use --force to replace it)");
    case OutputRefusal::NotAFile:
      reject(output, "not a regular file, a device or a FIFO; not written");
    default:
      return;
  }
}

bool isTheInput(const std::string& input, const std::string& output) {
  OutputSet outputs(input, true);
  const auto problem = outputs.add(output);
  return problem && problem->refusal == OutputRefusal::IsInput;
}

void writeConversion(const std::string& input, const std::string& output,
                     const Conversion& conversion, const std::string& suffix, bool force,
                     std::ostream& out, std::ostream& err) {
  if (output == "-") {
    // Standard output carries the file alone; the summary goes beside it.
    out << conversion.datBytes;
    out.flush();
    if (!out) reject("standard output", "cannot write");
    err << "mol2dat: wrote standard output (" << conversion.counts << suffix << ")\n";
    return;
  }
  checkOutput(input, output, force);
  writeDatFile(output, conversion.datBytes);
  const std::string shown = shownInMessage(output);
  if (targetKind(output) == TargetKind::Replaced &&
      !isViewerName(std::filesystem::path(output).filename().string()))
    err << "mol2dat: warning: " << shown
        << " is not an upper-case 8.3 name ending in .DAT; the viewer may not list it\n";
  out << "mol2dat: wrote " << shown << " (" << conversion.counts << suffix << ")\n";
}

// How the input is read: by which reader, as which format.
struct Reading {
  std::optional<InputFormat> builtin;  // set when the built-in reader reads it
  std::string code;                    // the library's format code otherwise
};

Reading chooseReader(const Options& options) {
  std::optional<InputFormat> builtin = options.format;
  if (!builtin && !options.libraryFormat) builtin = formatFromExtension(options.input);
  const bool library = options.reader == ReaderChoice::Library || options.libraryFormat ||
                       options.addHydrogens || options.build3d;
  if (options.reader == ReaderChoice::Builtin && (!builtin || library))
    reject(options.input, options.libraryFormat || !builtin
                              ? "the built-in readers read only xyz, pdb and mol files"
                              : "--add-hydrogens and --build-3d need --reader openbabel");
  if (builtin && !library) return {builtin, {}};
  std::optional<std::string> code = options.libraryFormat;
  if (!code && builtin) code = libraryCode(*builtin);
  if (!code) code = libraryFormatOfFile(options.input);
  if (!code)
    reject(options.input, libraryAvailable()
                              ? "unknown file type; use --format with a code from --list-formats"
                              : "unknown file type; use --format xyz, pdb or mol");
  return {std::nullopt, *code};
}

// With `only`, the built-in readers read that molecule alone and count the
// rest; the library reads each in turn. Returns the count the built-in
// readers give, or 0.
int readInput(const Options& options, const Reading& reading, const StructureSink& sink,
              std::optional<int> only = std::nullopt) {
  if (reading.builtin)
    return readBuiltinRecords(readInputFile(options.input), options.input, *reading.builtin, sink,
                              only);
  else
    readWithLibrary(options.input, reading.code,
                    {options.addHydrogens, options.build3d, !options.first && !options.residues},
                    sink);
  return 0;
}

std::string moleculeName(const std::string& input, int number, int count) {
  return count > 1 ? input + ": molecule " + std::to_string(number) : input;
}

// A molecule given by a line notation, as messages name it.
std::string notationLabel(const Options& options) {
  // Quoted in part: a string of any length gives a short message.
  return options.smiles ? "SMILES " + quotedInput(*options.smiles)
                        : "InChI " + quotedInput(*options.inchi);
}

// The molecule a line notation gives; its name, if any, is its title.
Conversion convertNotation(const Options& options) {
  const std::string label = notationLabel(options);
  Structure structure = fromLineNotation(options.smiles ? *options.smiles : *options.inchi,
                                         options.smiles ? "smi" : "inchi", label,
                                         {false, false, !options.first && !options.residues});
  return convertStructure(std::move(structure), label, label, options);
}

Conversion convertFromFile(const Options& options, const Reading& reading) {
  const int wanted = options.index.value_or(1);
  std::optional<Structure> chosen;
  int count = 0;
  std::string unread;
  try {
    const int counted = readInput(
        options, reading,
        [&](Structure&& structure, int number) {
          count = number;
          if (number == wanted) chosen = std::move(structure);
        },
        wanted);
    count = std::max(count, counted);
  } catch (const ConversionError& e) {
    // A broken record after the one wanted only stops the counting.
    if (!chosen) throw;
    unread = e.what();
  }
  if (!chosen)
    reject(options.input, "holds " + std::to_string(count) +
                              (count == 1 ? " molecule" : " molecules") +
                              ", so there is no number " + std::to_string(wanted));
  Conversion conversion = convertStructure(
      std::move(*chosen), moleculeName(options.input, wanted, count), options.input, options);
  conversion.number = wanted;
  conversion.count = count;
  conversion.unread = std::move(unread);
  return conversion;
}

int convertAll(const Options& options, const Reading& reading, std::ostream& out,
               std::ostream& err) {
  std::set<std::string> used;
  const std::string inputBase = dosBase(std::filesystem::path(options.input).stem().string());
  int written = 0, failed = 0, count = 0;
  try {
    readInput(options, reading, [&](Structure&& structure, int number) {
      count = number;
      const std::string name = options.input + ": molecule " + std::to_string(number);
      try {
        const Conversion conversion =
            convertStructure(std::move(structure), name, options.input, options);
        // The names are ours to choose, so one that is the input's, or a
        // device or FIFO (written into, it could wait for ever), is passed
        // over rather than refused.
        std::string output;
        do {
          output = moleculeFileName(conversion.title, inputBase, number, used);
        } while (isTheInput(options.input, output) || targetKind(output) != TargetKind::Replaced);
        writeConversion(options.input, output, conversion, ", molecule " + std::to_string(number),
                        options.force, out, err);
        ++written;
      } catch (const ConversionError& e) {
        // One bad record does not stop the others.
        err << "mol2dat: " << e.what() << "\n";
        ++failed;
      }
    });
  } catch (const ConversionError& e) {
    err << "mol2dat: " << e.what() << "\n";
    ++failed;
  }
  out << "mol2dat: wrote " << written << (written == 1 ? " file" : " files") << " from " << count
      << (count == 1 ? " molecule" : " molecules") << " in " << options.input << "\n";
  return failed > 0 || written == 0 ? 1 : 0;
}

}  // namespace

std::string dosBase(std::string_view text) {
  std::string name;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) && u < 0x80)
      name += asciiUpper(c);
    else if (c == '_' || c == '-')
      name += c;
    if (name.size() == 8) break;
  }
  return name;
}

std::string moleculeFileName(std::string_view title, std::string_view inputBase, int number,
                             std::set<std::string>& used) {
  const std::string base = dosBase(title);
  if (!base.empty() && used.insert(base).second) return base + ".DAT";
  const std::string stem = !base.empty()        ? base
                           : !inputBase.empty() ? std::string(inputBase)
                                                : "MOL";
  for (long n = number;; ++n) {
    const std::string digits = std::to_string(n);
    if (digits.size() > 8) break;
    const std::string candidate = stem.substr(0, 8 - digits.size()) + digits;
    if (used.insert(candidate).second) return candidate + ".DAT";
  }
  throw ConversionError("no 8.3 name is left for molecule " + std::to_string(number));
}

std::string formatList() {
  std::string text =
      "Formats mol2dat reads, by --format code (the file's extension is taken the same way):\n"
      "  xyz          XYZ cartesian coordinates (built-in reader)\n"
      "  pdb, ent     Protein Data Bank (built-in reader)\n"
      "  mol, sdf     MDL molfile and SD file, V2000 (built-in reader)\n";
  const std::vector<LibraryFormat> formats = libraryFormats();
  if (formats.empty()) {
    text += "This mol2dat was built without Open Babel: no other formats, no --smiles.\n";
    return text;
  }
  text += "Through Open Babel (--reader openbabel reads the three above with it too):\n";
  for (const LibraryFormat& format : formats) {
    std::string code = format.code;
    code.resize(std::max<std::size_t>(code.size() + 1, 12), ' ');
    text += "  " + code + " " + format.description + "\n";
  }
  text += "Line notations: --smiles and --inchi.\n";
  return text;
}

Conversion convertMolecule(const Options& options) {
  if (options.smiles || options.inchi) return convertNotation(options);
  return convertFromFile(options, chooseReader(options));
}

void readEachMolecule(const Options& options, const StructureSink& sink) {
  readInput(options, chooseReader(options), sink);
}

Conversion convertReadMolecule(Structure structure, const std::string& name,
                               const Options& options) {
  return convertStructure(std::move(structure), name, options.input, options);
}

int runConversion(const Options& options, std::ostream& out, std::ostream& err) {
  try {
    if (options.smiles || options.inchi) {
      const Conversion conversion = convertNotation(options);
      const std::string base = dosBase(conversion.title);
      const std::string output = options.output ? *options.output
                                 : base.empty() ? std::string()
                                                : base + ".DAT";
      if (output.empty())
        reject(notationLabel(options),
               "give the file's name with -o, or a name after the string ('CCO ethanol')");
      writeConversion({}, output, conversion, "", options.force, out, err);
      return 0;
    }

    // An input of no known type is the first thing to say about it.
    const Reading reading = chooseReader(options);
    if (options.all) return convertAll(options, reading, out, err);
    const std::string output = options.output ? *options.output : dosOutputName(options.input);
    if (output.empty())
      reject(options.input, "no DOS file name can be made from this name; give one with -o");
    // A device or FIFO is written into only when named: under the name
    // chosen here it is refused.
    if (!options.output && targetKind(output) != TargetKind::Replaced)
      reject(output, "not a regular file; give the output's name with -o to write into it");
    // Refused before anything is read.
    if (output != "-") checkOutput(options.input, output, options.force);

    const Conversion conversion = convertFromFile(options, reading);
    const bool several = conversion.count > 1 || !conversion.unread.empty();
    const std::string of = conversion.unread.empty() ? " of " : " of at least ";
    writeConversion(options.input, output, conversion,
                    several ? ", molecule " + std::to_string(conversion.number) + of +
                                  std::to_string(conversion.count)
                            : "",
                    options.force, out, err);
    if (!conversion.unread.empty())
      err << "mol2dat: warning: " << conversion.unread
          << "; the molecules after it were not counted\n";
    if (several && !options.index)
      err << "mol2dat: note: " << options.input << " holds "
          << (conversion.unread.empty() ? "" : "at least ") << conversion.count
          << " molecules; --index N converts the N-th, --all each of them\n";
    return 0;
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
