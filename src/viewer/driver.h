// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The program: menu, angle prompt, the sheet of views and the playback,
// over and over until the program ends.
#pragma once

namespace sphera {

class Machine;
struct DisplayProfile;

// Returns only by throwing: `ProgramEnd` for a normal end, `Failure` for a
// failure. Each key in the playback starts a new viewing.
void runViewer(Machine& machine, const DisplayProfile& profile);

}  // namespace sphera
