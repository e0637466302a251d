// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "viewer/driver.h"

#include <memory>

#include "platform/machine.h"
#include "viewer/catalogue.h"
#include "viewer/geometry.h"
#include "viewer/molecule_file.h"
#include "viewer/painter.h"
#include "viewer/playback.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"
#include "viewer/state.h"

namespace sphera {
namespace {

// Draws every frame of the sheet. False when a frame was abandoned because
// the molecule reaches past the eye.
bool drawSheet(Machine& machine, const DisplayProfile& profile, ProgramState& state, float theta) {
  Console& console = machine.console();
  for (float phi = profile.angleStep; phi <= 360.0F;
       phi = store(static_cast<Real>(phi) + profile.angleStep)) {
    if (profile.showFileName) {
      console.moveCursor(Console::kRows, 1);
      console.print(state.fileName);
    }
    loadMolecule(profile, machine.file(), state.fileName, state.atoms);
    if (arrangeFrame(profile, state.atoms, state.fit, theta, phi) == FrameOutcome::TooClose) {
      console.clearScreen();
      console.printLine(kTooCloseMessage);
      return false;
    }
    for (int i = 1; i <= state.atoms.count; ++i) {
      state.secondColour = paintDisc(
          machine, profile, screenDisc(profile, state.atoms.rows[i], state.fit, state.cursor));
    }
    machine.file().close();
    advanceSheet(profile, state.cursor);
  }
  return true;
}

}  // namespace

void runViewer(Machine& machine, const DisplayProfile& profile) {
  auto state = std::make_unique<ProgramState>();
  Console& console = machine.console();
  // One pass is one viewing. A restart comes back to the top of the loop, so
  // a user may restart as often as they like without the stack growing.
  for (;;) {
    machine.file().close();
    resetState(*state);
    machine.setMode(profile.screenMode);
    console.hideKeyLine();
    console.clearScreen();

    makeCatalogue(machine, state->catalogue);
    state->fileName = chooseMolecule(machine, profile, state->catalogue);
    const float theta = console.askNumber("View angle (Theta)");
    console.clearScreen();
    startSheet(machine, profile, state->cursor);

    if (!drawSheet(machine, profile, *state, theta)) {
      // The viewing distance is fixed, so "rerun" can only mean another
      // molecule: the message stays up until a key, then the menu returns
      // (the reset closes the data file the abandoned frame left open).
      machine.keyboard().wait();
      continue;
    }
    runPlayback(machine, profile, state->strip);
  }
}

}  // namespace sphera
