// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Turning a molecule to its principal axes, so that the viewer shows it well
// at a tilt of 0: the viewer turns the molecule about its z axis (the
// picture's vertical) and looks along y, so at θ = 0 every frame shows the
// x–z plane. The largest spread of the atoms goes along z, the second along
// x, and the smallest along y, the depth. A flat molecule then lies in the
// x–z plane and is seen face-on in the first frame.
#pragma once

#include <vector>

#include "mol2dat/molecule.h"

namespace sphera::mol2dat {

// Moves the atoms' centroid to the origin and turns the positions onto
// their principal axes (a rotation, never a mirror image, so a chiral
// molecule keeps its hand). Each long axis points towards the side where
// the atoms reach farther, so the same molecule comes out the same way
// whatever way it was turned in its file.
void orientToPrincipalAxes(std::vector<SourceAtom>& atoms);

}  // namespace sphera::mol2dat
