// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "draw_sheet.h"

#include "viewer/geometry.h"
#include "viewer/molecule_file.h"
#include "viewer/painter.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"

namespace sphera::bench {
namespace {

// The tilt stays the same for the whole sheet; only phi changes between frames.
constexpr float kTheta = 30.0F;

}  // namespace

void drawSheet(Machine& machine, const DisplayProfile& profile, ProgramState& state) {
  machine.console().clearScreen();
  startSheet(machine, profile, state.cursor);
  // Starts one step in and includes 360, so a step of 10 would give 36 frames, 10 to 360.
  for (float phi = profile.angleStep; phi <= 360.0F;
       phi = store(static_cast<Real>(phi) + profile.angleStep)) {
    // Read afresh for every frame, so a sheet's cost includes the loading; the close below ends
    // each pass.
    loadMolecule(profile, machine.file(), state.fileName, state.atoms);
    arrangeFrame(profile, state.atoms, state.fit, kTheta, phi);
    // Rows count from 1, so row 0 is never drawn.
    for (int i = 1; i <= state.atoms.count; ++i) {
      state.secondColour = paintDisc(
          machine, profile, screenDisc(profile, state.atoms.rows[i], state.fit, state.cursor));
    }
    machine.file().close();
    advanceSheet(profile, state.cursor);
  }
}

}  // namespace sphera::bench
