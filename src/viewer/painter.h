// The atom disc painter: a filled disc of the atom's colour with a rim of
// background colour, painted over whatever lies beneath.
#pragma once

#include "platform/numbers.h"
#include "viewer/geometry.h"

namespace sphera {

class Machine;

// `secondColour` is the program-wide rim colour of the middle passes.
void paintDisc(Machine& machine, const ScreenDisc& disc, Whole& secondColour);

}  // namespace sphera
