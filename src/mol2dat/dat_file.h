// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The viewer's molecule file: one atom per line, "type x y z radius",
// DOS line ends.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mol2dat/elements.h"
#include "mol2dat/molecule.h"

namespace sphera::mol2dat {

// The viewer's table holds this many atoms.
constexpr int kMaxAtoms = 200;

// Coordinates must stay well inside the bounds the viewer starts its
// minimum and maximum search from.
constexpr double kMaxCoordinate = 999999.0;

struct DatRecord {
  int typeCode = 0;
  double x = 0, y = 0, z = 0;
  double radius = 0;
};

// Where elements the table lacks may be found.
using ElementFallback = std::function<std::optional<Element>(std::string_view symbol)>;

// Looks up every atom's element and checks its coordinates; errors name the
// atom's line.
std::vector<DatRecord> toRecords(std::span<const SourceAtom> atoms, const std::string& file,
                                 const ElementFallback& fallback = {});

// The file's bytes: fixed decimals (never an exponent), single blanks
// between numbers, CR LF after every record including the last, and
// nothing after it (an extra line end would read as one more number).
std::string formatDat(std::span<const DatRecord> records);

// Writes the bytes so that the target is either the old file or the whole
// new one; on failure nothing new is left behind and a ConversionError says
// why.
void writeDatFile(const std::string& target, std::string_view bytes);

}  // namespace sphera::mol2dat
