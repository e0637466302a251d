// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The program-wide state record and the records it is made of.
//
// Plain data. Every start and restart resets the whole record (see
// `resetState`), which is how one viewing's scale, cursor and colours never
// leak into the next.
#pragma once

#include <array>
#include <string>

#include "platform/numbers.h"

namespace sphera {

struct MoleculeCatalogue {
  static constexpr int kCapacity = 20;
  // Entry 0 exists and is never used.
  std::array<std::string, kCapacity + 1> entries;
  Whole count = 0;
};

struct Atom {
  float typeCode = 0;
  float x = 0;
  float y = 0;
  float z = 0;
  float radius = 0;
  float colour = 0;
};

struct AtomTable {
  static constexpr int kCapacity = 200;
  // Row 0 exists and is never used.
  std::array<Atom, kCapacity + 1> rows;
  Whole count = 0;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
};

struct FitScale {
  float fixed = 0;  // 0 until the first frame of a viewing has fixed the scale, then 1
  float scale = 0;
  float scaleX = 0;
};

struct SheetCursor {
  float columnOffset = 0;
  float rowOffset = 0;
};

struct StripState {
  float px = 0;  // where the next frame is pasted along the strip
  float dx = 0;  // the strip's step: +1 or -1
  float x = 0;   // the corner of the cell captured next
  float y = 0;
  Whole k = 0;  // the frame being shown, 1 to the frame count
  float w = 0;  // polls made while this frame is shown
};

struct ProgramState {
  std::string fileName;  // the compact file name built from the chosen entry
  MoleculeCatalogue catalogue;
  AtomTable atoms;
  FitScale fit;
  Whole secondColour = 0;
  SheetCursor cursor;
  StripState strip;
};

// Every number 0 and every text empty, tables included.
inline void resetState(ProgramState& state) { state = ProgramState{}; }

}  // namespace sphera
