// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing one molecule with the real viewer on a headless machine of the
// run's own, in process, in a private folder that holds only that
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

#include "mol2dat/converter.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"

namespace sphera {
class Screen;
}

namespace sphera::snap {

// Anything that stops the run, worded for the user.
class SnapFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A folder of our own under TMPDIR (else /tmp), named PREFIX-XXXXXX,
// removed with all it holds however the run ends.
class PrivateFolder {
 public:
  explicit PrivateFolder(const char* prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The pixels of `cell` on a screen `screenWidth` pixels wide.
std::vector<std::uint8_t> cropCell(std::span<const std::uint8_t> screen, int screenWidth,
                                   const SheetCell& cell);

// Sees the screen at each strip step: step 0 is the first poll of the
// playback, when the sheet is finished; each later step follows one paste.
using StripStepTaker = std::function<void(const Screen& screen, int step)>;

// Converts `input` (a .DAT is copied as it is) into a private folder with
// the choices of `convert` (its line notation when `input` is empty) and
// views it there with `profile`, handing the screen to `takeStep` for
// `steps` strip steps.
// Throws SnapFailure with the machine's message when the viewer fails, or
// with what it shows when it stops to wait for a key.
void viewMolecule(const DisplayProfile& profile, const std::filesystem::path& input,
                  const mol2dat::Options& convert, const std::string& theta, int steps,
                  const StripStepTaker& takeStep);

}  // namespace sphera::snap
