// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing a reader: by the command line's word or the file's extension.
#include <filesystem>

#include "mol2dat/readers.h"
#include "platform/text.h"

namespace sphera::mol2dat {
// Maps each format to its built-in reader and passes `file` along for use in error messages. The
// switch has no default, so a compiler that warns about unhandled enumerators can point at a
// format added without a case.
std::vector<SourceAtom> readMolecule(std::string_view text, const std::string& file,
                                     InputFormat format) {
  switch (format) {
    case InputFormat::Xyz:
      return readXyz(text, file);
    case InputFormat::Pdb:
      return readPdb(text, file);
    case InputFormat::Mol:
      return readMol(text, file);
  }
  // Reached only when `format` matches no case; the caller then gets an empty list, not an error.
  return {};
}

// Only the last suffix counts, dot included: "a.pdb.XYZ" gives Xyz, while "a.xyz.gz" gives
// nothing.
std::optional<InputFormat> formatFromExtension(std::string_view fileName) {
  std::string extension = lowerCase(std::filesystem::path(fileName).extension().string());
  if (extension == ".xyz") return InputFormat::Xyz;
  if (extension == ".pdb" || extension == ".ent") return InputFormat::Pdb;
  if (extension == ".mol" || extension == ".sdf" || extension == ".sd") return InputFormat::Mol;
  return std::nullopt;
}

// Words carry no dot, and "ent" and "sd" are accepted only as file extensions.
std::optional<InputFormat> formatFromName(std::string_view name) {
  std::string word = lowerCase(name);
  if (word == "xyz") return InputFormat::Xyz;
  if (word == "pdb") return InputFormat::Pdb;
  if (word == "mol" || word == "sdf") return InputFormat::Mol;
  return std::nullopt;
}

}  // namespace sphera::mol2dat
