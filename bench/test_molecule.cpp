// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmarks' ball molecule and its scratch folder.
#include "test_molecule.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sphera::bench {

std::string ballMolecule(int atoms) {
  // Points spread evenly over a sphere by the golden angle; the shell radius
  // cycles so that near and far atoms overlap in every view.
  constexpr double kGoldenAngle = 2.399963229728653;
  std::string text;
  char line[96];
  for (int i = 0; i < atoms; ++i) {
    const double z = 1.0 - 2.0 * (i + 0.5) / atoms;
    const double ring = std::sqrt(1.0 - z * z);
    const double shell = 4.0 + 2.0 * (i % 3);
    const double x = shell * ring * std::cos(kGoldenAngle * i);
    const double y = shell * ring * std::sin(kGoldenAngle * i);
    const double radius = 1.0 + 0.25 * (i % 4);
    std::snprintf(line, sizeof line, "%d %.3f %.3f %.3f %.2f\r\n", 1 + i % 12, x, y, shell * z,
                  radius);
    text += line;
  }
  return text;
}

std::string fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

MoleculeFolder::MoleculeFolder(const std::string& molecule)
    : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "sphera-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
  std::ofstream(path_ / kFileName, std::ios::binary) << molecule;
  std::filesystem::current_path(path_);
}

MoleculeFolder::~MoleculeFolder() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace sphera::bench
