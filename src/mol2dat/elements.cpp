// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The element table: one row per element, the only place where colours and
// radii are chosen.
//
// Type codes pick the atom's colour. The 16-colour program draws the code
// itself in the PC palette (8 comes out white); the 4-colour program folds
// 4/7/10 onto light cyan, 5/8/11 onto light magenta, 6/9/12 and 13 and up
// onto white, and keeps 1, 2 and 3. The codes below are chosen so that the
// common elements look familiar in 16 colours and the four most common ones
// still separate as far as three colours allow in 4 colours:
//   H 8  white        / magenta
//   C 7  light grey   / cyan
//   N 9  light blue   / white
//   O 12 light red    / white
// Code 0 is the background and is never used.
//
// Radii are van der Waals radii in angstrom: Bondi (1964) where he gives
// one, Mantina et al. (2009) for the main-group elements he left out. Iron
// has no tabulated van der Waals radius; 2.00 is the usual stand-in.
#include "mol2dat/elements.h"

#include <cctype>
#include <string>

#include "platform/text.h"

namespace sphera::mol2dat {
namespace {

// Colour names as the 16-colour program shows them.
constexpr int kBlue = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kMagenta = 5;
constexpr int kBrown = 6;
constexpr int kLightGrey = 7;
// Palette entry 8 is dark grey; the 16-colour viewer draws code 8 in bright
// white instead, and the 4-colour one folds it onto magenta.
constexpr int kDarkGreyDrawnWhite = 8;
constexpr int kLightBlue = 9;
constexpr int kLightGreen = 10;
constexpr int kLightCyan = 11;
constexpr int kLightRed = 12;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kBrightWhite = 15;

constexpr Element kElements[] = {
    {"H", 1, kDarkGreyDrawnWhite, 1.20},
    {"He", 2, kLightCyan, 1.40},
    {"Li", 3, kMagenta, 1.82},
    {"Be", 4, kGreen, 1.53},
    {"B", 5, kLightMagenta, 1.92},
    {"C", 6, kLightGrey, 1.70},
    {"N", 7, kLightBlue, 1.55},
    {"O", 8, kLightRed, 1.52},
    {"F", 9, kLightGreen, 1.47},
    {"Ne", 10, kLightCyan, 1.54},
    {"Na", 11, kMagenta, 2.27},
    {"Mg", 12, kGreen, 1.73},
    {"Al", 13, kLightMagenta, 1.84},
    {"Si", 14, kBrown, 2.10},
    {"P", 15, kBrown, 1.80},
    {"S", 16, kYellow, 1.80},
    {"Cl", 17, kLightGreen, 1.75},
    {"Ar", 18, kLightCyan, 1.88},
    {"K", 19, kMagenta, 2.75},
    {"Ca", 20, kGreen, 2.31},
    {"Fe", 26, kBrown, 2.00},
    {"Ni", 28, kGreen, 1.63},
    {"Cu", 29, kBrown, 1.40},
    {"Zn", 30, kCyan, 1.39},
    {"Ga", 31, kLightMagenta, 1.87},
    {"Ge", 32, kBrown, 2.11},
    {"As", 33, kLightMagenta, 1.85},
    {"Se", 34, kBrown, 1.90},
    {"Br", 35, kRed, 1.85},
    {"Kr", 36, kLightCyan, 2.02},
    {"Rb", 37, kMagenta, 3.03},
    {"Sr", 38, kGreen, 2.49},
    {"Pd", 46, kCyan, 1.63},
    {"Ag", 47, kLightGrey, 1.72},
    {"Cd", 48, kYellow, 1.58},
    {"In", 49, kLightMagenta, 1.93},
    {"Sn", 50, kLightGrey, 2.17},
    {"Sb", 51, kLightMagenta, 2.06},
    {"Te", 52, kBrown, 2.06},
    {"I", 53, kMagenta, 1.98},
    {"Xe", 54, kLightCyan, 2.16},
    {"Cs", 55, kMagenta, 3.43},
    {"Ba", 56, kGreen, 2.68},
    {"Pt", 78, kBrightWhite, 1.75},
    {"Au", 79, kYellow, 1.66},
    {"Hg", 80, kBrightWhite, 1.55},
    {"Tl", 81, kLightMagenta, 1.96},
    {"Pb", 82, kCyan, 2.02},
    {"Bi", 83, kLightMagenta, 2.07},
    {"U", 92, kBlue, 1.86},
};

std::string normalised(std::string_view name) {
  std::string out = lowerCase(name);
  if (!out.empty()) out[0] = asciiUpper(out[0]);
  return out;
}

}  // namespace

std::span<const Element> elementTable() { return kElements; }

std::optional<Element> findElement(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (std::isdigit(static_cast<unsigned char>(name[0]))) {
    const std::optional<int> number = parseWholeNumber<int>(name);
    if (!number) return std::nullopt;
    for (const Element& e : kElements)
      if (e.atomicNumber == *number) return e;
    return std::nullopt;
  }
  std::string symbol = normalised(name);
  if (symbol == "D" || symbol == "T") symbol = "H";
  for (const Element& e : kElements)
    if (e.symbol == symbol) return e;
  return std::nullopt;
}

}  // namespace sphera::mol2dat
