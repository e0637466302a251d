// The conversion proper. A file is read molecule by molecule and only the
// one wanted is kept (or, with --all, each is written before the next is
// read), so memory stays within one molecule whatever the file holds.
#include "mol2dat/conversion.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "mol2dat/dat_file.h"
#include "mol2dat/openbabel_reader.h"
#include "mol2dat/records.h"
#include "mol2dat/residues.h"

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

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, std::string("cannot open: ") + std::strerror(errno));
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) fail(path, "cannot read");
  return text;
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
  if (structure.residues.empty()) fail(name, "names no chains to choose from");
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
    fail(name,
         "no chain " + joined(wanted) + " here; its chains are " + joined(chainsOf(structure)));
  structure = std::move(kept);
}

struct Converted {
  std::vector<DatRecord> records;
  std::string counts;  // "12 atoms", "first 200 of 201 atoms", "198 residues from 1568 atoms"
};

// The checks and choices that every molecule goes through, however read.
// `name` is the molecule in messages about it as a whole; atoms that know
// their line are named by `file` and line instead.
Converted convertStructure(Structure structure, const std::string& name, const std::string& file,
                           const Options& options) {
  if (structure.dimensions < 3) {
    const std::string what =
        structure.dimensions == 2 ? "has only 2D coordinates (a drawing)" : "has no coordinates";
    fail(name, what + (libraryAvailable() ? "; --build-3d builds 3D ones"
                                          : "; this mol2dat, built without Open Babel, cannot "
                                            "build 3D ones"));
  }
  if (!options.chains.empty()) keepChains(structure, options.chains, name);
  const std::size_t atomCount = structure.atoms.size();
  if (atomCount == 0) fail(name, "no atoms");
  Converted converted;
  converted.records =
      toRecords(structure.atoms, structure.atoms.front().line > 0 ? file : name, libraryElement);

  std::string what = "atoms";
  if (options.residues) {
    if (structure.residues.empty())
      fail(name, "names no residues; --residues needs a protein or nucleic acid file (PDB, mmCIF)");
    ResidueDiscs discs = residueDiscs(converted.records, structure.residues,
                                      {*options.residues, options.waters, options.ligands});
    if (discs.records.empty()) fail(name, "nothing but water; --waters keeps it");
    if (!options.first && discs.records.size() > static_cast<std::size_t>(kMaxAtoms)) {
      std::string counts = std::to_string(discs.residues) + " residues";
      if (discs.ligandAtoms > 0)
        counts += " and " + std::to_string(discs.ligandAtoms) + " ligand atoms";
      const std::vector<std::string> chains = chainsOf(structure);
      fail(name,
           counts + ", but the viewer holds at most " + std::to_string(kMaxAtoms) +
               (chains.size() > 1 ? "; use --chain X to keep one chain (" + joined(chains) + ")"
                                  : "") +
               (discs.ligandAtoms > 0 ? "; without --ligands each ligand is one disc" : "") +
               "; or --first N for the first N");
    }
    converted.records = std::move(discs.records);
    what = std::to_string(discs.residues) + " residues";
    if (discs.ligandAtoms > 0)
      what += " and " + std::to_string(discs.ligandAtoms) + " ligand atoms";
    what += " from " + std::to_string(atomCount) + " atoms";
    if (discs.waters > 0) what += ", " + std::to_string(discs.waters) + " waters left out";
  }

  const std::size_t total = converted.records.size();
  if (options.first) {
    if (total > static_cast<std::size_t>(*options.first)) converted.records.resize(*options.first);
  } else if (total > static_cast<std::size_t>(kMaxAtoms)) {
    fail(name, std::to_string(total) + " atoms, but the viewer holds at most " +
                   std::to_string(kMaxAtoms) + "; use --first N to keep the first N" +
                   (structure.residues.empty() ? "" : ", or --residues for one disc per residue"));
  }
  if (options.residues) {
    converted.counts =
        converted.records.size() < total
            ? "first " + std::to_string(converted.records.size()) + " discs of " + what
            : what;
  } else {
    converted.counts = converted.records.size() < total
                           ? "first " + std::to_string(converted.records.size()) + " of " +
                                 std::to_string(total) + " atoms"
                           : std::to_string(total) + " atoms";
  }
  return converted;
}

void writeDat(const std::string& output, const Converted& converted, const std::string& suffix,
              std::ostream& out, std::ostream& err) {
  writeFileAtomically(output, formatDat(converted.records));
  if (!isViewerName(std::filesystem::path(output).filename().string()))
    err << "mol2dat: warning: " << output
        << " is not an upper-case 8.3 name ending in .DAT; the viewer may not list it\n";
  out << "mol2dat: wrote " << output << " (" << converted.counts << suffix << ")\n";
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
    fail(options.input, options.libraryFormat || !builtin
                            ? "the built-in readers read only xyz, pdb and mol files"
                            : "--add-hydrogens and --build-3d need --reader openbabel");
  if (builtin && !library) return {builtin, {}};
  std::optional<std::string> code = options.libraryFormat;
  if (!code && builtin) code = libraryCode(*builtin);
  if (!code) code = libraryFormatOfFile(options.input);
  if (!code)
    fail(options.input, libraryAvailable()
                            ? "unknown file type; use --format with a code from --list-formats"
                            : "unknown file type; use --format xyz, pdb or mol");
  return {std::nullopt, *code};
}

void readInput(const Options& options, const Reading& reading, const StructureSink& sink) {
  if (reading.builtin)
    readBuiltinRecords(readWholeFile(options.input), options.input, *reading.builtin, sink);
  else
    readWithLibrary(options.input, reading.code, {options.addHydrogens, options.build3d}, sink);
}

std::string moleculeName(const std::string& input, int number, int count) {
  return count > 1 ? input + ": molecule " + std::to_string(number) : input;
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
        const std::string title = structure.title;
        Converted converted = convertStructure(std::move(structure), name, options.input, options);
        const std::string output = moleculeFileName(title, inputBase, number, used);
        writeDat(output, converted, ", molecule " + std::to_string(number), out, err);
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
      name += static_cast<char>(std::toupper(u));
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

int runConversion(const Options& options, std::ostream& out, std::ostream& err) {
  try {
    if (options.smiles || options.inchi) {
      const std::string& text = options.smiles ? *options.smiles : *options.inchi;
      const std::string label = std::string(options.smiles ? "SMILES '" : "InChI '") + text + "'";
      Structure structure = fromLineNotation(text, options.smiles ? "smi" : "inchi", label);
      std::string output =
          options.output
              ? *options.output
              : (dosBase(structure.title).empty() ? "" : dosBase(structure.title) + ".DAT");
      if (output.empty())
        fail(label, "give the file's name with -o, or a name after the string ('CCO ethanol')");
      writeDat(output, convertStructure(std::move(structure), label, label, options), "", out, err);
      return 0;
    }

    const Reading reading = chooseReader(options);
    if (options.all) return convertAll(options, reading, out, err);
    const std::string output = options.output ? *options.output : dosOutputName(options.input);
    if (output.empty())
      fail(options.input, "no DOS file name can be made from this name; give one with -o");

    const int wanted = options.index.value_or(1);
    std::optional<Structure> chosen;
    int count = 0;
    std::string unread;
    try {
      readInput(options, reading, [&](Structure&& structure, int number) {
        count = number;
        if (number == wanted) chosen = std::move(structure);
      });
    } catch (const ConversionError& e) {
      // A broken record after the one wanted only stops the counting.
      if (!chosen) throw;
      unread = e.what();
    }
    if (!chosen)
      fail(options.input, "holds " + std::to_string(count) +
                              (count == 1 ? " molecule" : " molecules") +
                              ", so there is no number " + std::to_string(wanted));
    const Converted converted = convertStructure(
        std::move(*chosen), moleculeName(options.input, wanted, count), options.input, options);
    const std::string of = unread.empty() ? " of " : " of at least ";
    writeDat(output, converted,
             count > 1 || !unread.empty()
                 ? ", molecule " + std::to_string(wanted) + of + std::to_string(count)
                 : "",
             out, err);
    if (!unread.empty())
      err << "mol2dat: warning: " << unread << "; the molecules after it were not counted\n";
    if ((count > 1 || !unread.empty()) && !options.index)
      err << "mol2dat: note: " << options.input << " holds " << (unread.empty() ? "" : "at least ")
          << count << " molecules; --index N converts the N-th, --all each of them\n";
    return 0;
  } catch (const ConversionError& e) {
    err << "mol2dat: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace sphera::mol2dat
