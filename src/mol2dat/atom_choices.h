// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The options that say how a molecule is read and which of its atoms are
// drawn: one definition for mol2dat and sphera-snap, so that they mean the
// same in both and a hint printed by either names an option it takes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "mol2dat/converter.h"

namespace sphera::mol2dat {

// When args[i] is one of these options, takes it (and its value, moving
// `i` on to it) into `options` and returns true; false for any other
// argument. Throws UsageError for a bad value.
bool takeAtomChoice(const std::vector<std::string>& args, std::size_t& i, Options& options);

// What the choices ask that cannot be done, once the command line is read:
// two line notations, --waters without --residues, an option that needs
// Open Babel in a build without it. Throws UsageError.
void checkAtomChoices(const Options& options);

}  // namespace sphera::mol2dat
