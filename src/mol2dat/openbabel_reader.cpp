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
#include <sstream>

#include "mol2dat/molecule.h"
#include "mol2dat/text_lines.h"

namespace sphera::mol2dat {
namespace {

namespace ob = OpenBabel;

std::string lowerCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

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
    fail(label, std::string("Open Babel cannot read it (") + e.what() + ")");
  }
}

// Formats of bare coordinates (XYZ, PDB) count every atom as complete, so
// the library's own count of missing hydrogens is redone from the bonds
// before they are added.
void completeHydrogens(ob::OBMol& mol) {
  FOR_ATOMS_OF_MOL(a, mol) ob::OBAtomAssignTypicalImplicitHydrogens(&*a);
  mol.AddHydrogens();
}

// Built coordinates have no frame of their own. As for the samples, the
// molecule is centred and turned so that its longest extent is vertical and
// its thinnest lies in depth, which the viewer's turn about the vertical
// shows best. The turn is a proper rotation, so the hand of every
// stereocentre stays as built.
void orient(ob::OBMol& mol) {
  const int n = static_cast<int>(mol.NumAtoms());
  if (n < 2) return;
  double centre[3] = {0, 0, 0};
  FOR_ATOMS_OF_MOL(a, mol) {
    centre[0] += a->GetX() / n;
    centre[1] += a->GetY() / n;
    centre[2] += a->GetZ() / n;
  }
  double m[3][3] = {};
  FOR_ATOMS_OF_MOL(a, mol) {
    const double d[3] = {a->GetX() - centre[0], a->GetY() - centre[1], a->GetZ() - centre[2]};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] += d[i] * d[j];
  }
  // Cyclic Jacobi: the columns of v become the axes of the spread.
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 50; ++sweep) {
    const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    if (off < 1e-30) break;
    for (int p = 0; p < 2; ++p) {
      for (int q = p + 1; q < 3; ++q) {
        if (m[p][q] == 0) continue;
        const double theta = (m[q][q] - m[p][p]) / (2 * m[p][q]);
        const double t =
            (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
        for (int k = 0; k < 3; ++k) {  // m = m * J
          const double kp = m[k][p], kq = m[k][q];
          m[k][p] = c * kp - sn * kq;
          m[k][q] = sn * kp + c * kq;
        }
        for (int k = 0; k < 3; ++k) {  // m = J^T * m
          const double pk = m[p][k], qk = m[q][k];
          m[p][k] = c * pk - sn * qk;
          m[q][k] = sn * pk + c * qk;
        }
        for (int k = 0; k < 3; ++k) {
          const double kp = v[k][p], kq = v[k][q];
          v[k][p] = c * kp - sn * kq;
          v[k][q] = sn * kp + c * kq;
        }
      }
    }
  }
  int order[3] = {0, 1, 2};  // largest spread first
  std::sort(order, order + 3, [&](int a, int b) { return m[a][a] > m[b][b]; });
  // The viewer looks along y with z up: rows are the new x (middle spread),
  // y (smallest) and z (largest).
  double axis[3][3];
  const int pick[3] = {order[1], order[2], order[0]};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) axis[r][k] = v[k][pick[r]];
  const double det = axis[0][0] * (axis[1][1] * axis[2][2] - axis[1][2] * axis[2][1]) -
                     axis[0][1] * (axis[1][0] * axis[2][2] - axis[1][2] * axis[2][0]) +
                     axis[0][2] * (axis[1][0] * axis[2][1] - axis[1][1] * axis[2][0]);
  if (det < 0)
    for (double& x : axis[2]) x = -x;
  FOR_ATOMS_OF_MOL(a, mol) {
    const double d[3] = {a->GetX() - centre[0], a->GetY() - centre[1], a->GetZ() - centre[2]};
    double out[3];
    for (int r = 0; r < 3; ++r) out[r] = axis[r][0] * d[0] + axis[r][1] * d[1] + axis[r][2] * d[2];
    a->SetVector(out[0], out[1], out[2]);
  }
}

void buildCoordinates(ob::OBMol& mol, bool keepHydrogens, const std::string& label) {
  makeBuildsRepeatable();
  mol.AddHydrogens();
  ob::OBBuilder builder;
  if (!builder.Build(mol)) {
    const std::string why = LibraryQuiet::problem(ob::obWarning);
    fail(label, "Open Babel could not build 3D coordinates" + (why.empty() ? "" : ": " + why));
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
  orient(mol);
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
      fail(label, "atom " + std::to_string(index) + " has no element Open Babel knows");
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

void readWithLibrary(const std::string& path, const std::string& code,
                     const LibraryOptions& options, const StructureSink& sink) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, std::string("cannot open: ") + std::strerror(errno));
  ob::OBConversion conversion;
  if (!conversion.SetInFormat(lowerCase(code).c_str()))
    fail(path, "Open Babel does not read format '" + code + "'");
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
        fail(path, problem.empty() ? "Open Babel finds no molecule in it as " + code : problem);
      if (!problem.empty()) fail(label, problem);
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
    {
      LibraryQuiet quiet;
      if (options.addHydrogens) completeHydrogens(mol);
      if (options.build3d && mol.GetDimension() != 3)
        buildCoordinates(mol, options.addHydrogens, label);
    }
    sink(toStructure(mol, number == 1 ? path : label), number);
    if (stuck || !in.good()) return;
  }
}

Structure fromLineNotation(std::string_view text, const std::string& code,
                           const std::string& label) {
  ob::OBConversion conversion;
  if (!conversion.SetInFormat(code.c_str())) fail(label, "Open Babel does not read " + code);
  ob::OBMol mol;
  LibraryQuiet quiet;
  const bool read = guarded(label, [&] { return conversion.ReadString(&mol, std::string(text)); });
  if (!read || mol.NumAtoms() == 0) {
    const std::string why = LibraryQuiet::problem(ob::obWarning);
    fail(label, !why.empty()    ? why
                : code == "smi" ? "not a valid SMILES string"
                                : "not a valid " + code + " string");
  }
  buildCoordinates(mol, true, label);
  return toStructure(mol, label);
}

std::optional<Element> libraryElement(std::string_view symbol) {
  std::string name = lowerCase(symbol);
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return std::nullopt;
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  const unsigned number = ob::OBElements::GetAtomicNum(name.c_str());
  if (number == 0) return std::nullopt;
  return Element{ob::OBElements::GetSymbol(number), static_cast<int>(number), kOtherElementColour,
                 ob::OBElements::GetVdwRad(number)};
}

}  // namespace sphera::mol2dat
