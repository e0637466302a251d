// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The display profile: every number in which the two programs differ.
//
// The viewer is one program: each program's `main` hands it its profile, and
// every part of the viewer reads what differs from that one value.
#pragma once

#include <optional>

#include "platform/numbers.h"
#include "platform/screen.h"

namespace sphera {

struct PointF {
  float x;
  float y;
};

enum class ColourRule {
  FoldOntoThree,  // types 4 to 12 become 1, 2, 3 in turn
  TypeCode,       // the type code itself, 8 becoming 16
};

enum class RowEndRule {
  AtLeast,  // the row ends when x is at least the limit
  EqualTo,  // the row ends when x equals the limit exactly
};

struct DisplayProfile {
  const char* moduleName;  // as the failure report names the program
  ScreenMode screenMode;
  Whole frameCount;
  Whole angleStep;
  float reduction;
  float stretchX;
  std::optional<float> circleAspect;
  float radiusFactor;
  float viewerDistance;
  float fitHalfSize;
  PointF pictureCentre;
  float cellColumnStart;
  float cellColumnRestart;
  float cellColumnPitch;
  float cellColumnLimit;
  float cellRowStart;
  float cellRowPitch;
  bool drawCellBoxes;
  PointF captureStart;
  PointF captureBlockFrom;
  PointF captureBlockTo;
  RowEndRule captureRowEndRule;
  float captureRowEnd;
  float stripTop;
  float stripRightEdge;
  Whole keyPollsPerFrame;
  ColourRule colourRule;
  bool showFileName;
  bool emptyAnswerEnds;
};

extern const DisplayProfile kSphera4Profile;
extern const DisplayProfile kSphera16Profile;

}  // namespace sphera
