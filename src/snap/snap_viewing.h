// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing one molecule with the real viewer on a headless machine of the
// engine's own, in process, in a private folder that holds only that
// molecule: menu entry 1 at the tilt angle given, then the playback for as
// many strip steps as asked.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/profile.h"

namespace sphera {
class Screen;
}

namespace sphera::snap {

// Anything that stops the run, worded for the user.
class SnapFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the sheet's cells lie, six to a row. The four-colour sheet frames
// each picture in a box; its cell is the box's inside, which is also what
// the playback copies. The sixteen-colour sheet has no boxes; its cells
// follow the sheet's own offsets and pitch (the playback's copy starts six
// rows lower and takes in the top of the next row, which a spin should not
// show).
struct CellLayout {
  int x;
  int y;
  int width;
  int height;
  int columnPitch;
  int rowPitch;
};
constexpr int kCellsPerRow = 6;

CellLayout cellLayout(const DisplayProfile& p);

// Cell `index` (from 0) of a screen `screenWidth` pixels wide.
std::vector<std::uint8_t> cropCell(std::span<const std::uint8_t> screen, int screenWidth,
                                   const CellLayout& cells, int index);

// Sees the screen at each strip step: step 0 is the first poll of the
// playback, when the sheet is finished; each later step follows one paste.
using StripStepTaker = std::function<void(const Screen& screen, int step)>;

// Converts `input` (a .DAT is copied as it is) into a private folder and
// views it there, handing the screen to `takeStep` for `steps` strip steps.
// Throws SnapFailure with the machine's message when the viewer fails, or
// with what it shows when it stops to wait for a key.
void viewMolecule(const std::filesystem::path& input, const std::string& theta, int steps,
                  const StripStepTaker& takeStep);

}  // namespace sphera::snap
