// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Running the viewer for sphera-snap.
#include "snap/snap_viewing.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

#include "mol2dat/conversion.h"
#include "mol2dat/dat_file.h"
#include "platform/atomic_file.h"
#include "platform/backend.h"
#include "platform/host_input.h"
#include "platform/machine.h"
#include "platform/stop_request.h"
#include "viewer/driver.h"

namespace sphera::snap {

namespace fs = std::filesystem;

std::vector<std::uint8_t> cropCell(std::span<const std::uint8_t> screen, int screenWidth,
                                   const SheetCell& cell) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(cell.width) * cell.height);
  for (int y = cell.y; y < cell.y + cell.height; ++y) {
    const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * screenWidth + cell.x;
    out.insert(out.end(), row, row + cell.width);
  }
  return out;
}

namespace {

// The current folder for a scope: the viewer lists and reads the folder it
// runs in.
class WorkingFolder {
 public:
  explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  fs::path previous_;
};

// Types menu entry 1 and the angle, then watches the playback: its first
// poll finds the sheet finished, and each later paste is one strip step.
class SnapBackend : public Backend {
 public:
  SnapBackend(std::string keys, int steps, StripStepTaker takeFrame)
      : keys_(std::move(keys)), steps_(steps), takeFrame_(std::move(takeFrame)) {}

  void attach(const Screen& screen) override { screen_ = &screen; }
  void modeChanged() override {}
  void textOut(std::string_view) override {}
  void finish() override {}

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    if (stopRequested()) throw SnapFailure("interrupted");
    while (typed_ < keys_.size() && keyboard.push(static_cast<std::uint8_t>(keys_[typed_]))) {
      ++typed_;
    }
    if (pump == Pump::Poll && screen_->pastes() != seenPastes_) {
      seenPastes_ = screen_->pastes();
      takeFrame_(*screen_, step_);
      if (++step_ >= steps_) throw ProgramEnd{};
    }
    // The viewer waits for a key after saying on the screen why it cannot
    // go on (the molecule reaches past the eye); there is no one to press it.
    if (pump == Pump::Wait && typed_ == keys_.size() && keyboard.empty()) {
      throw SnapFailure(screenText());
    }
  }

 private:
  std::string screenText() const {
    std::string text;
    for (int row = 1; row <= Console::kRows; ++row) {
      const std::string line = screen_->textRow(row);
      if (line.empty()) continue;
      if (!text.empty()) text += ' ';
      text += line;
    }
    return text.empty() ? std::string("the viewer stopped before the playback") : text;
  }

  std::string keys_;
  std::size_t typed_ = 0;
  int steps_;
  StripStepTaker takeFrame_;
  const Screen* screen_ = nullptr;
  std::uint64_t seenPastes_ = 0;
  int step_ = 0;
};

bool isDatFile(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dat";
}

// The molecule as the viewer's own file, named as mol2dat would name it,
// alone in `folder`. Reading the input and writing the copy fail apart, so
// that a full temporary folder is not taken for an input that cannot be read.
void placeMolecule(const fs::path& input, const mol2dat::Options& convert, const fs::path& folder) {
  std::string name = mol2dat::dosOutputName(input.string());
  if (name.empty()) name = "MOLECULE.DAT";
  const fs::path target = folder / name;
  std::string bytes;
  if (!input.empty() && isDatFile(input)) {
    try {
      bytes = readWholeFile(input.string(), mol2dat::kMaxInputBytes);
    } catch (const InputError& error) {
      throw SnapFailure(error.what());
    }
  } else {
    try {
      mol2dat::Options options = convert;
      options.input = input.string();
      bytes = mol2dat::convertMolecule(options).datBytes;
    } catch (const mol2dat::ConversionError& error) {
      throw SnapFailure(error.what());
    }
  }
  const auto failed = writeFileAtomically(target.string(), [&bytes](std::FILE* file) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  });
  if (failed) {
    const std::string prefix = "cannot write " + target.string() + ": ";
    throw SnapFailure("cannot write the molecule in the temporary folder " +
                      folder.parent_path().string() + ": " + failed->substr(prefix.size()));
  }
}

}  // namespace

PrivateFolder::PrivateFolder(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string name =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) {
    throw SnapFailure("cannot make a temporary folder: " + std::string(std::strerror(errno)));
  }
  path_ = name;
}

PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void viewMolecule(const DisplayProfile& profile, const fs::path& input,
                  const mol2dat::Options& convert, const std::string& theta, int steps,
                  const StripStepTaker& takeStep) {
  PrivateFolder folder("sphera-snap");
  placeMolecule(input, convert, folder.path());
  // The viewer's listing runs the built-in interpreter: a COMSPEC meant
  // for the viewer has no business in a folder of our own making.
  unsetenv("COMSPEC");

  WorkingFolder working(folder.path());
  SnapBackend backend("1\r" + theta + "\r", steps, takeStep);
  Machine machine(backend);
  try {
    runViewer(machine, profile);
  } catch (const ProgramEnd&) {
  } catch (const Failure& failure) {
    machine.file().close();
    throw SnapFailure(failureLine(failure.what(), profile.moduleName, siteAddress(failure.site())));
  } catch (const std::bad_alloc&) {
    machine.file().close();
    throw SnapFailure(failureLine(faultMessage(Fault::OutOfMemory), profile.moduleName,
                                  siteAddress(Site::Program)));
  }
  machine.file().close();
}

}  // namespace sphera::snap
