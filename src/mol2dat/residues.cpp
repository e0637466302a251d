// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Residue discs and their colours. The kinds follow the usual split of the
// amino acids by side chain; the codes are the viewer's colour codes, chosen
// so that in 16 colours every kind differs and in 4 colours hydrophobic
// (cyan), polar (magenta) and charged (white) still separate:
//   hydrophobic  7 light grey    polar       11 light cyan
//   acidic      12 light red     basic        9 light blue
//   nucleotide  10 light green   water        4 red
//   other       14 yellow (ligands, ions, modified residues)
// By chain, chains take 9, 12, 10, 14, 13, 11, 6, 3 in order of first
// appearance and then repeat; waters stay red.
#include "mol2dat/residues.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace sphera::mol2dat {
namespace {

constexpr int kWaterColour = 4;
constexpr int kOtherColour = 14;
constexpr int kChainColours[] = {9, 12, 10, 14, 13, 11, 6, 3};

struct Kind {
  std::string_view name;
  int colour;
};

constexpr Kind kKinds[] = {
    {"ALA", 7},  {"VAL", 7},  {"LEU", 7},  {"ILE", 7},  {"MET", 7},  {"PHE", 7},  {"TRP", 7},
    {"PRO", 7},  {"GLY", 7},  {"SER", 11}, {"THR", 11}, {"ASN", 11}, {"GLN", 11}, {"TYR", 11},
    {"CYS", 11}, {"ASP", 12}, {"GLU", 12}, {"LYS", 9},  {"ARG", 9},  {"HIS", 9},  {"A", 10},
    {"C", 10},   {"G", 10},   {"U", 10},   {"T", 10},   {"I", 10},   {"DA", 10},  {"DC", 10},
    {"DG", 10},  {"DT", 10},  {"DU", 10},  {"DI", 10},
};

using ResidueKey = std::tuple<std::string, int, std::string, char, std::string>;

ResidueKey keyOf(const AtomResidue& r) {
  return {r.chain, r.number, r.numberText, r.insertion, r.name};
}

}  // namespace

bool isWater(std::string_view name) {
  return name == "HOH" || name == "WAT" || name == "H2O" || name == "DOD" || name == "TIP3" ||
         name == "SOL";
}

int residueKindColour(std::string_view name) {
  if (isWater(name)) return kWaterColour;
  for (const Kind& kind : kKinds)
    if (kind.name == name) return kind.colour;
  return kOtherColour;
}

ResidueDiscs residueDiscs(std::span<const DatRecord> atoms, std::span<const AtomResidue> residues,
                          const ResidueOptions& options) {
  struct Group {
    std::vector<std::size_t> atoms;
    int colour = 0;
  };
  ResidueDiscs result;
  std::map<std::string, int> chainColour;
  std::vector<Group> groups;
  // Discs keep file order: a ligand's atoms where its first atom was.
  std::vector<std::pair<bool, std::size_t>> order;  // (is a group, which)
  // A residue is a run of atoms with one key: the same key further on (a
  // number that wrapped past 9999, one that does not parse) is another.
  std::optional<ResidueKey> previous;
  constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
  std::size_t current = kNoGroup;  // the group the previous atom went to
  for (std::size_t i = 0; i < atoms.size() && i < residues.size(); ++i) {
    const AtomResidue& r = residues[i];
    ResidueKey key = keyOf(r);
    const bool changed = key != previous;
    previous = std::move(key);
    const bool water = isWater(r.name);
    if (water && !options.waters) {
      if (changed) ++result.waters;
      current = kNoGroup;
      continue;
    }
    if (r.hetero && !water && options.ligands) {
      order.emplace_back(false, i);
      current = kNoGroup;
      continue;
    }
    if (changed || current == kNoGroup) {
      Group group;
      if (water)
        group.colour = kWaterColour;
      else if (options.colours == ResidueColours::Kind)
        group.colour = residueKindColour(r.name);
      else {
        auto chain = chainColour.emplace(r.chain, static_cast<int>(chainColour.size())).first;
        group.colour =
            kChainColours[static_cast<std::size_t>(chain->second) % std::size(kChainColours)];
      }
      current = groups.size();
      groups.push_back(std::move(group));
      order.emplace_back(true, current);
    }
    groups[current].atoms.push_back(i);
  }

  for (const auto& [isGroup, which] : order) {
    if (!isGroup) {
      result.records.push_back(atoms[which]);
      ++result.ligandAtoms;
      continue;
    }
    const Group& group = groups[which];
    double x = 0, y = 0, z = 0;
    for (std::size_t i : group.atoms) {
      x += atoms[i].x;
      y += atoms[i].y;
      z += atoms[i].z;
    }
    const double n = static_cast<double>(group.atoms.size());
    x /= n;
    y /= n;
    z /= n;
    double radius = 0;
    for (std::size_t i : group.atoms) {
      const DatRecord& a = atoms[i];
      const double reach =
          std::sqrt((a.x - x) * (a.x - x) + (a.y - y) * (a.y - y) + (a.z - z) * (a.z - z)) +
          a.radius;
      radius = std::max(radius, reach);
    }
    result.records.push_back({group.colour, x, y, z, radius});
    ++result.residues;
  }
  return result;
}

}  // namespace sphera::mol2dat
