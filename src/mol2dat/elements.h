// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The chemical elements mol2dat knows: for each, the viewer's type code
// (which decides the atom's colour) and the drawing radius.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace sphera::mol2dat {

struct Element {
  std::string_view symbol;  // as written in chemistry: "C", "Cl"
  int atomicNumber;
  int typeCode;           // the viewer's colour code
  double radiusAngstrom;  // van der Waals radius
};

// Every known element, lightest first.
std::span<const Element> elementTable();

// Finds an element by symbol in any case ("CL", "cl", "Cl"), or by atomic
// number written as digits ("17"). D and T are taken as hydrogen.
std::optional<Element> findElement(std::string_view name);

}  // namespace sphera::mol2dat
