// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A made-up molecule for the benchmarks: a ball of atoms in three shells,
// the same every time, and a scratch folder to read it from.
#pragma once

#include <filesystem>
#include <string>

namespace sphera::bench {

// The molecule file's bytes: `atoms` records of type code, x, y, z and
// radius, one to a CR LF line. Type codes run through 1 to 12 so that every
// colour of both programs is drawn.
std::string ballMolecule(int atoms);

// The bytes of a file, or an empty text when it cannot be read.
std::string fileBytes(const std::filesystem::path& path);

// A fresh folder holding BALL.DAT with the given bytes, current for the
// object's lifetime.
class MoleculeFolder {
 public:
  explicit MoleculeFolder(const std::string& molecule);
  ~MoleculeFolder();
  MoleculeFolder(const MoleculeFolder&) = delete;
  MoleculeFolder& operator=(const MoleculeFolder&) = delete;

  static constexpr const char* kFileName = "BALL.DAT";

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace sphera::bench
