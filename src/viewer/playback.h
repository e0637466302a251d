// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The strip playback: the cells replayed in turn, sliding to and fro below
// the sheet.
#pragma once

#include "viewer/state.h"

namespace sphera {

class Machine;
struct DisplayProfile;

// Runs until a key is pressed; the key is consumed and the function returns
// so the driver can start over.
void runPlayback(Machine& machine, const DisplayProfile& profile, StripState& strip);

}  // namespace sphera
