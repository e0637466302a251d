// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The Open Babel side of the converter. The library reports through a
// message log that it also prints, and some of its formats write straight
// to the standard error stream; both are caught here so that the converter
// alone speaks to the user.
#include "mol2dat/openbabel_reader.h"

#include <omp.h>
#include <openbabel/atom.h>
#include <openbabel/builder.h>
#include <openbabel/elements.h>
#include <openbabel/forcefield.h>
#include <openbabel/math/vector3.h>
#include <openbabel/mol.h>
#include <openbabel/obconversion.h>
#include <openbabel/oberror.h>
#include <openbabel/obfunctions.h>
#include <openbabel/obiter.h>
#include <openbabel/plugin.h>
#include <openbabel/residue.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "mol2dat/converter.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/library_child.h"
#include "mol2dat/molecule.h"
#include "mol2dat/orient.h"
#include "mol2dat/text_lines.h"
#include "platform/host_input.h"
#include "platform/text.h"

namespace sphera::mol2dat {
namespace {

namespace ob = OpenBabel;

// While alive, the library's messages are kept from the terminal; the
// problems it logged can be read back in one line.
class LibraryQuiet {
 public:
  LibraryQuiet()
      : cerr_(std::cerr.rdbuf(discard_.rdbuf())), clog_(std::clog.rdbuf(discard_.rdbuf())) {
    ob::obErrorLog.ClearLog();
    ob::obErrorLog.SetOutputStream(&discard_);
  }
  ~LibraryQuiet() {
    std::cerr.rdbuf(cerr_);
    std::clog.rdbuf(clog_);
    ob::obErrorLog.ClearLog();
  }
  LibraryQuiet(const LibraryQuiet&) = delete;
  LibraryQuiet& operator=(const LibraryQuiet&) = delete;

  // The first logged problem at `level` or worse, without the log's banner.
  static std::string problem(ob::obMessageLevel level) {
    for (int l = ob::obError; l <= level; ++l) {
      for (const std::string& message :
           ob::obErrorLog.GetMessagesOfLevel(static_cast<ob::obMessageLevel>(l))) {
        std::string text;
        for (std::string_view line : splitLines(message)) {
          line = trimmed(line);
          if (line.empty() || line.starts_with("====") || line.starts_with("***")) continue;
          if (!text.empty()) text += ' ';
          text += line;
        }
        if (!text.empty()) return text;
      }
    }
    return {};
  }

 private:
  // Writes to a stream without a buffer are dropped.
  std::ostream discard_{nullptr};
  std::streambuf* cerr_;
  std::streambuf* clog_;
};

// The force fields' OpenMP loops would add their terms in a different order
// from run to run, and the builder draws directions from the C library's
// generator, which its first use seeds from the clock. One thread and a
// generator seeded here, after that first use, make every build repeat.
void makeBuildsRepeatable() {
  static const bool warmed = [] {
    ob::vector3 direction;
    direction.randomUnitVector();
    return true;
  }();
  (void)warmed;
  omp_set_num_threads(1);
  std::srand(1);
}

// Some of the library's readers throw on input they cannot make sense of
// (the InChI reader builds a string from a null message); that is a bad
// input, not a crash.
template <typename Action>
auto guarded(const std::string& label, Action action) {
  try {
    return action();
  } catch (const ConversionError&) {
    throw;
  } catch (const std::exception& e) {
    reject(label, std::string("Open Babel cannot read it (") + e.what() + ")");
  }
}

// Formats of bare coordinates (XYZ, PDB) count every atom as complete, so
// the library's own count of missing hydrogens is redone from the bonds
// before they are added.
void completeHydrogens(ob::OBMol& mol) {
  FOR_ATOMS_OF_MOL(a, mol) ob::OBAtomAssignTypicalImplicitHydrogens(&*a);
  mol.AddHydrogens();
}

// Counted before anything is built: the builder and the force field take
// minutes and gigabytes on a molecule the viewer would refuse anyway.
void checkBuildSize(ob::OBMol& mol, bool keepHydrogens, bool everyAtomShown,
                    const std::string& label) {
  std::size_t heavy = 0;
  std::size_t hydrogens = 0;
  FOR_ATOMS_OF_MOL(a, mol) {
    (a->GetAtomicNum() == 1 ? hydrogens : heavy) += 1;
    hydrogens += a->GetImplicitHCount();
  }
  const std::size_t shown = keepHydrogens ? heavy + hydrogens : heavy;
  if (everyAtomShown && shown > static_cast<std::size_t>(kMaxAtoms))
    reject(label, std::to_string(shown) + " atoms, but the viewer holds at most " +
                      std::to_string(kMaxAtoms) + "; use --first N to keep the first N");
  if (heavy + hydrogens > static_cast<std::size_t>(kMaxBuiltAtoms))
    reject(label, std::to_string(heavy + hydrogens) +
                      " atoms with their hydrogens, but 3D coordinates are built for at most " +
                      std::to_string(kMaxBuiltAtoms));
}

void buildCoordinates(ob::OBMol& mol, bool keepHydrogens, bool everyAtomShown,
                      const std::string& label) {
  checkBuildSize(mol, keepHydrogens, everyAtomShown, label);
  makeBuildsRepeatable();
  mol.AddHydrogens();
  ob::OBBuilder builder;
  if (!builder.Build(mol)) {
    const std::string why = LibraryQuiet::problem(ob::obWarning);
    reject(label, "Open Babel could not build 3D coordinates" + (why.empty() ? "" : ": " + why));
  }
  mol.SetDimension(3);
  // MMFF94 knows organic molecules best; UFF covers the rest of the table.
  ob::OBForceField* field = nullptr;
  for (const char* name : {"MMFF94", "UFF"}) {
    ob::OBForceField* candidate = ob::OBForceField::FindForceField(name);
    if (candidate && candidate->Setup(mol)) {
      field = candidate;
      break;
    }
  }
  if (field) {
    field->ConjugateGradients(kCleanupSteps);
    field->GetCoordinates(mol);
  }
  if (!keepHydrogens) mol.DeleteHydrogens();
}

// Built coordinates have no frame of their own. As for the samples, the
// molecule is turned as --orient turns one: centred, its longest extent
// vertical and its thinnest in depth, which the viewer's turn about the
// vertical shows best; a proper rotation, so every stereocentre keeps the
// hand it was built with.
Structure asBuilt(Structure structure) {
  orientToPrincipalAxes(structure.atoms);
  return structure;
}

Structure toStructure(ob::OBMol& mol, const std::string& label) {
  Structure structure;
  const char* title = mol.GetTitle();
  structure.title = std::string(trimmed(title ? title : ""));
  structure.dimensions = mol.GetDimension();
  const bool residues = mol.NumResidues() > 0;
  int index = 0;
  FOR_ATOMS_OF_MOL(a, mol) {
    ++index;
    const unsigned number = a->GetAtomicNum();
    if (number == 0)
      reject(label, "atom " + std::to_string(index) + " has no element Open Babel knows");
    SourceAtom atom;
    atom.element = ob::OBElements::GetSymbol(number);
    atom.x = a->GetX();
    atom.y = a->GetY();
    atom.z = a->GetZ();
    structure.atoms.push_back(std::move(atom));
    if (!residues) continue;
    AtomResidue residue;
    ob::OBResidue* r = a->GetResidue();
    // Hydrogens the library added belong to the residue of their atom.
    FOR_NBORS_OF_ATOM(n, &*a) {
      if (r) break;
      r = n->GetResidue();
    }
    if (r) {
      residue.name = std::string(trimmed(r->GetName()));
      const char chain = r->GetChain();
      if (chain != ' ' && chain != '\0') residue.chain = std::string(1, chain);
      residue.number = r->GetNum();
      const char insertion = r->GetInsertionCode();
      residue.insertion = insertion == '\0' ? ' ' : insertion;
      residue.hetero = r->IsHetAtom(&*a);
    }
    structure.residues.push_back(std::move(residue));
  }
  return structure;
}

}  // namespace

bool libraryAvailable() { return true; }

std::vector<LibraryFormat> libraryFormats() {
  std::vector<std::string> entries;
  ob::OBPlugin::ListAsVector("formats", nullptr, entries);
  std::vector<LibraryFormat> formats;
  for (const std::string& entry : entries) {
    const std::size_t dash = entry.find(" -- ");
    LibraryFormat format{entry.substr(0, entry.find(' ')),
                         dash == std::string::npos ? std::string() : entry.substr(dash + 4)};
    if (libraryReads(format.code)) formats.push_back(std::move(format));
  }
  return formats;
}

bool libraryReads(std::string_view code) {
  if (code.empty()) return false;
  ob::OBFormat* format = ob::OBConversion::FindFormat(lowerCase(code));
  return format && (format->Flags() & NOTREADABLE) == 0;
}

std::optional<std::string> libraryFormatOfFile(std::string_view path) {
  std::string extension = lowerCase(std::filesystem::path(path).extension().string());
  if (extension.size() < 2) return std::nullopt;
  extension.erase(0, 1);
  if (!libraryReads(extension)) return std::nullopt;
  return extension;
}

namespace {

void readInChild(std::istream& in, const std::string& path, const std::string& code,
                 const LibraryOptions& options, const StructureSink& sink) {
  ob::OBConversion conversion;
  if (!conversion.SetInFormat(lowerCase(code).c_str()))
    reject(path, "Open Babel does not read format '" + code + "'");
  conversion.SetInStream(&in, false);
  int number = 0;
  for (;;) {
    ob::OBMol mol;
    const std::streampos before = in.tellg();
    bool read = false;
    std::string problem;
    {
      LibraryQuiet quiet;
      read = guarded(path, [&] { return conversion.Read(&mol); });
      // A reader that gives up on the first molecule may only warn; later
      // ones are taken as failed only when the library says it erred.
      problem = LibraryQuiet::problem(number == 0 ? ob::obWarning : ob::obError);
      if (read && problem.empty() && number == 0 && mol.NumAtoms() == 0)
        problem = LibraryQuiet::problem(ob::obWarning);
    }
    const std::string label = path + ": molecule " + std::to_string(number + 1);
    if (!read) {
      if (number == 0)
        reject(path, problem.empty() ? "Open Babel finds no molecule in it as " + code : problem);
      if (!problem.empty()) reject(label, problem);
      return;
    }
    // Blank records after the first are nothing the user wrote. A reader
    // that succeeds without moving on would go on for ever.
    const std::streampos at = in.tellg();
    const bool stuck = at == before;
    if (mol.NumAtoms() == 0 && number > 0) {
      if (stuck || !in.good()) return;
      continue;
    }
    ++number;
    bool built = false;
    {
      LibraryQuiet quiet;
      if (options.addHydrogens) completeHydrogens(mol);
      if (options.build3d && mol.GetDimension() != 3) {
        buildCoordinates(mol, options.addHydrogens, options.everyAtomShown,
                         number == 1 ? path : label);
        built = true;
      }
    }
    Structure structure = toStructure(mol, number == 1 ? path : label);
    sink(built ? asBuilt(std::move(structure)) : std::move(structure), number);
    if (stuck || !in.good()) return;
  }
}

}  // namespace

void readWithLibrary(const std::string& path, const std::string& code,
                     const LibraryOptions& options, const StructureSink& sink) {
  std::string bytes;
  try {
    bytes = readWholeFile(path, kMaxInputBytes);
  } catch (const InputError& error) {
    throw ConversionError(shownInMessage(error.what()));
  }
  runInChild(
      path,
      [&](const StructureSink& send) {
        std::istringstream in(std::move(bytes));
        readInChild(in, path, code, options, send);
      },
      sink);
}

Structure fromLineNotation(std::string_view text, const std::string& code, const std::string& label,
                           const LibraryOptions& options) {
  std::optional<Structure> made;
  runInChild(
      label,
      [&](const StructureSink& send) {
        ob::OBConversion conversion;
        if (!conversion.SetInFormat(code.c_str()))
          reject(label, "Open Babel does not read " + code);
        ob::OBMol mol;
        LibraryQuiet quiet;
        const bool read =
            guarded(label, [&] { return conversion.ReadString(&mol, std::string(text)); });
        if (!read || mol.NumAtoms() == 0) {
          const std::string why = LibraryQuiet::problem(ob::obWarning);
          reject(label, !why.empty()    ? why
                        : code == "smi" ? "not a valid SMILES string"
                                        : "not a valid " + code + " string");
        }
        buildCoordinates(mol, true, options.everyAtomShown, label);
        send(asBuilt(toStructure(mol, label)), 1);
      },
      [&](Structure&& structure, int) { made = std::move(structure); });
  if (!made) reject(label, "Open Babel gave no molecule");
  return std::move(*made);
}

std::optional<Element> libraryElement(std::string_view symbol) {
  std::string name = lowerCase(symbol);
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
  name[0] = asciiUpper(name[0]);
  const unsigned number = ob::OBElements::GetAtomicNum(name.c_str());
  if (number == 0) return std::nullopt;
  return Element{ob::OBElements::GetSymbol(number), static_cast<int>(number), kOtherElementColour,
                 ob::OBElements::GetVdwRad(number)};
}

}  // namespace sphera::mol2dat
