// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// One molecule file through a frame: load, turn, order, project, fit, and
// every disc mapped and painted, for two frames of a viewing.
//
// The input is three bytes of view (the tilt in whole degrees and two frame
// numbers) and then the file's bytes. Each input is viewed by both programs'
// profiles in turn.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/machine.h"
#include "test_support.h"
#include "viewer/geometry.h"
#include "viewer/molecule_file.h"
#include "viewer/painter.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"

namespace sphera::fuzzing {
namespace {

// Each input is written once as a molecule file and viewed by viewTwoFrames under both profiles,
// with a new machine and table each time. A frame runs from startSheet through loadMolecule and
// arrangeFrame to screenDisc and paintDisc, and the checks compare a stage's result with what the
// earlier ones left. The FitScale is shared by the two frames, so the second must keep the scale
// fixed by the first.
constexpr const char* kName = "M.DAT";

bool isKnownFailure(const Failure& failure) {
  return isMachineMessage(failure.what()) || failure.what() == kTooManyAtoms;
}

// Sorting makes the result independent of row order, so equal lists before and after arranging
// show the same types in the same numbers. Rows count from 1.
std::vector<float> typeCodes(const AtomTable& table) {
  std::vector<float> codes;
  for (int i = 1; i <= table.count; ++i) codes.push_back(table.rows[i].typeCode);
  std::sort(codes.begin(), codes.end());
  return codes;
}

void checkLoaded(const DisplayProfile& profile, const AtomTable& table) {
  check(table.count >= 0 && table.count <= AtomTable::kCapacity, "the table holds 0 to 200 atoms");
  for (int i = 1; i <= table.count; ++i) {
    const Atom& a = table.rows[i];
    check(a.x >= table.xmin && a.x <= table.xmax && a.y >= table.ymin && a.y <= table.ymax &&
              a.z >= table.zmin && a.z <= table.zmax,
          "every atom lies within the bounds");
    check(a.colour == atomColour(profile.colourRule, a.typeCode),
          "every atom has its type's colour");
  }
  if (table.count == 0) {
    // With nothing to narrow them the bounds keep their starting values, the minimum above the
    // maximum.
    check(table.xmin == 1000000.0F && table.xmax == -1000000.0F, "no atoms leave the bounds open");
  }
}

// The frame's angle the driver reaches after `frames` steps.
float frameAngle(const DisplayProfile& profile, int frames) {
  // Adds the step again and again, rounding each time, since a single multiplication could round
  // differently. One frame gives one step.
  float phi = profile.angleStep;
  for (int i = 1; i < frames; ++i) phi = store(static_cast<Real>(phi) + profile.angleStep);
  return phi;
}

// Two frames of the molecule in the scratch folder, as `profile`'s program
// draws them.
void viewTwoFrames(const DisplayProfile& profile, const std::uint8_t* view) {
  // Two bytes, the low one first, read as a signed 16-bit number: FF FF gives -1 degree and 00 80
  // gives -32768.
  const auto theta = static_cast<float>(static_cast<std::int16_t>(view[0] | (view[1] << 8)));
  // Both frames come from one byte and lie in 1 to frameCount. With a count of 6, byte 53 would
  // give 53 % 6 + 1 = 6 and then 3 % 6 + 1 = 4.
  const int frames[2] = {view[2] % profile.frameCount + 1, (view[2] >> 4) % profile.frameCount + 1};
  testing::TestBackend backend;
  Machine machine(backend);
  machine.setMode(profile.screenMode);
  auto table = std::make_unique<AtomTable>();
  FitScale fit;
  try {
    for (int frame : frames) {
      SheetCursor cursor;
      startSheet(machine, profile, cursor);
      for (int i = 1; i < frame; ++i) advanceSheet(profile, cursor);
      loadMolecule(profile, machine.file(), kName, *table);
      checkLoaded(profile, *table);
      const std::vector<float> loaded = typeCodes(*table);
      const FitScale before = fit;
      if (arrangeFrame(profile, *table, fit, theta, frameAngle(profile, frame)) ==
          FrameOutcome::TooClose) {
        bool beyond = false;
        for (int i = 1; i <= table->count; ++i) beyond |= table->rows[i].y > profile.viewerDistance;
        check(beyond, "a frame is abandoned only for an atom beyond the eye");
        break;
      }
      check(typeCodes(*table) == loaded, "the frame only reorders the atoms");
      for (int i = 2; i <= table->count; ++i) {
        // Negated rather than written as <=, so that a NaN depth, which compares false either way,
        // does not fail the check.
        check(!(table->rows[i - 1].y > table->rows[i].y), "atoms are in back-to-front order");
      }
      check(fit.fixed == 1.0F, "the first frame fixes the scale");
      if (before.fixed == 1.0F) {
        check(fit.scale == before.scale && fit.scaleX == before.scaleX, "a fixed scale stays");
      }
      for (int i = 1; i <= table->count; ++i) {
        const ScreenDisc disc = screenDisc(profile, table->rows[i], fit, cursor);
        const Whole secondColour = paintDisc(machine, profile, disc);
        check(secondColour == 1 || secondColour == 3, "the second colour is 1 or 3");
      }
      // The next frame loads the file again, and opening it while it is still open would be a
      // failure.
      machine.file().close();
    }
  } catch (const Failure& failure) {
    check(isKnownFailure(failure), "a failure carries a known message");
    // The table is made outside the try block, so its count can still be examined after a failed
    // load.
    check(table->count <= AtomTable::kCapacity, "the table never holds more than 200 atoms");
    if (failure.what() == kTooManyAtoms) {
      check(table->count == AtomTable::kCapacity, "only a full table is too small");
    }
  }
  const Screen& screen = machine.screen();
  check(largest(screen.pixels()) <= screen.highestColour(),
        "every pixel is a colour of the screen");
  machine.end();
}

}  // namespace
}  // namespace sphera::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace sphera;
  using namespace sphera::fuzzing;
  if (size < 3) return 0;
  const ScratchFolder::Visit inScratch;
  ScratchFolder::get().write(kName,
                             std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  for (const DisplayProfile* profile : {&kSphera4Profile, &kSphera16Profile}) {
    viewTwoFrames(*profile, data);
  }
  return 0;
}
