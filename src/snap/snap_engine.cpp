// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's run: the input and outputs checked, the viewing, the GIFs
// encoded, then the files written, all or none.
#include "snap/snap_engine.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/backends/gif_recorder.h"
#include "platform/backends/png_encode.h"
#include "platform/backends/png_writer.h"
#include "platform/backends/settings.h"
#include "platform/output_set.h"
#include "platform/screen.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "snap/snap_viewing.h"
#include "viewer/profile.h"

namespace sphera::snap {
namespace {

namespace fs = std::filesystem;

// One output: the name as given, for messages, and where it goes.
struct Output {
  std::string shown;
  fs::path path;
};

// Refuses, before anything is drawn, an output that cannot be written, that
// would replace the input or a read-only file, or that another output of
// the run names too.
Output checkedOutput(const std::string& given, OutputSet& outputs) {
  if (given == "-") throw SnapFailure("-: standard output takes no picture here; name a file");
  Output output{given, fs::absolute(given)};
  const auto problem = outputs.add(output.path.string());
  if (!problem) return output;
  const std::string folder = output.path.parent_path().string();
  const std::string shown = shownInMessage(given);
  switch (problem->refusal) {
    case OutputRefusal::NoFolder:
      throw SnapFailure(shown + ": no such folder " + shownInMessage(folder));
    case OutputRefusal::IsFolder:
      throw SnapFailure(shown + ": is a folder");
    case OutputRefusal::NotAFile:
      throw SnapFailure(shown + ": not a regular file, a device or a FIFO; not written");
    case OutputRefusal::IsInput:
      throw SnapFailure(shown + ": is the input; it is never written over");
    case OutputRefusal::ReadOnly:
      throw SnapFailure(shown + ": is read-only; not replaced (use --force to replace it)");
    case OutputRefusal::Twice:
      throw SnapFailure(shown + ": another output names the same file");
    case OutputRefusal::CannotWriteIn:
      break;
  }
  throw SnapFailure(shown + ": cannot write in " + shownInMessage(folder) + ": " +
                    std::strerror(problem->error));
}

int framesPerSecondFor(const SnapOptions& options, std::ostream& err) {
  if (options.fps) return *options.fps;
  const int setting = framesPerSecondSetting();
  if (setting <= kMostFramesPerSecond) return setting;
  err << "sphera-snap: SPHERA_FPS is " << setting << ", but a GIF shows at most "
      << kMostFramesPerSecond << " frames a second; using " << kMostFramesPerSecond << "\n";
  return kMostFramesPerSecond;
}

std::int64_t frameTime_us(int frame, int fps) {
  return static_cast<std::int64_t>(frame) * 1'000'000 / fps;
}

std::string sizeOf(const fs::path& path) {
  std::error_code error;
  const auto bytes = fs::file_size(path, error);
  return error ? std::string("?") : std::to_string(bytes);
}

}  // namespace

int runSnapEngine(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  const DisplayProfile& profile = activeProfile();
  const int program = profile.screenMode == ScreenMode::Cga320x200 ? 4 : 16;
  if (options.program != program) {
    err << "sphera-snap: this engine draws as sphera" << program << ", not sphera"
        << options.program << "\n";
    return 2;
  }
  watchStopSignals(true);

  try {
    // Every name is made absolute, as the viewer runs in a folder of its
    // own; a folder too deep for that would make every file seem missing.
    std::error_code here;
    if (fs::current_path(here).native().size() >= PATH_MAX || here) {
      throw SnapFailure(
          "cannot use the current folder: its path is longer than the system's "
          "limit of " +
          std::to_string(PATH_MAX) + " bytes");
    }
    const fs::path input = fs::absolute(options.input);
    std::error_code error;
    if (!fs::is_regular_file(input, error)) {
      throw SnapFailure(options.input + ": " +
                        (fs::exists(input, error) ? "not a file" : "no such file"));
    }
    if (access(input.c_str(), R_OK) != 0) {
      throw SnapFailure(options.input + ": cannot read: " + std::strerror(errno));
    }

    std::optional<std::string> sheetName = options.sheet;
    std::optional<std::string> spinName = options.spin;
    if (!options.sheet && !options.spin && !options.strip) {
      const fs::path beside = fs::path(options.input).parent_path();
      const std::string stem = fs::path(options.input).stem().string();
      sheetName = (beside / (stem + "-sheet.png")).string();
      spinName = (beside / (stem + "-spin.gif")).string();
    }
    std::optional<Output> sheet;
    std::optional<Output> spin;
    std::optional<Output> strip;
    OutputSet outputs(input.string(), options.force);
    if (sheetName) sheet = checkedOutput(*sheetName, outputs);
    if (spinName) spin = checkedOutput(*spinName, outputs);
    if (options.strip) strip = checkedOutput(*options.strip, outputs);

    const std::optional<PictureAspect> settingAspect =
        options.aspect ? options.aspect : pictureAspectSetting();
    if (!settingAspect) return 2;
    const PictureAspect aspect = *settingAspect;
    const int fps = framesPerSecondFor(options, err);

    std::vector<std::uint8_t> sheetPixels;
    std::vector<std::uint32_t> palette;
    int screenWidth = 0;
    int screenHeight = 0;
    GifRecorder stripGif;
    const int steps = strip ? static_cast<int>(profile.frameCount) : 1;
    const auto takeFrame = [&](const Screen& screen, int step) {
      if (step == 0) {
        sheetPixels.assign(screen.pixels().begin(), screen.pixels().end());
        palette = screenPalette(screen);
        screenWidth = screen.width();
        screenHeight = screen.height();
        if (strip) {
          if (const auto refused = stripGif.start(screenWidth, screenHeight, palette,
                                                  pictureSize(screenWidth, screenHeight, aspect))) {
            throw SnapFailure(strip->shown + ": " + *refused);
          }
        }
      }
      if (strip) stripGif.addFrame(screen.pixels(), frameTime_us(step, fps));
    };

    viewMolecule(input, options.theta, steps, takeFrame);
    if (sheetPixels.empty()) throw SnapFailure("the viewer ended before the sheet was finished");

    // Every GIF is complete before the first file is written, so a failure
    // while encoding leaves nothing behind.
    const CellLayout cells = cellLayout(profile);
    const PictureSize screenSize = pictureSize(screenWidth, screenHeight, aspect);
    GifRecorder spinGif;
    if (spin) {
      const PictureSize cellSize{
          cells.width * screenSize.width / screenWidth,
          (cells.height * screenSize.height + screenHeight / 2) / screenHeight};
      if (const auto refused = spinGif.start(cells.width, cells.height, palette, cellSize)) {
        throw SnapFailure(spin->shown + ": " + *refused);
      }
      const int count = static_cast<int>(profile.frameCount);
      for (int i = 0; i < count; ++i) {
        spinGif.addFrame(cropCell(sheetPixels, screenWidth, cells, i), frameTime_us(i, fps));
      }
      if (const auto failed = spinGif.finish(frameTime_us(count, fps))) {
        throw SnapFailure(spin->shown + ": " + *failed);
      }
    }
    if (strip) {
      if (const auto failed = stripGif.finish(frameTime_us(steps, fps))) {
        throw SnapFailure(strip->shown + ": " + *failed);
      }
    }
    if (stopRequested()) throw SnapFailure("interrupted");

    // Every output is made before the first is put in place: all or none.
    std::vector<std::function<bool(std::FILE*)>> bodies;
    const std::vector<std::uint8_t> scaled =
        !sheet || screenSize == PictureSize{screenWidth, screenHeight}
            ? std::vector<std::uint8_t>{}
            : scalePicture(sheetPixels, screenWidth, screenHeight, screenSize);
    const IndexedPicture sheetPicture{screenSize.width, screenSize.height,
                                      scaled.empty() ? sheetPixels : scaled, palette};
    if (sheet)
      bodies.emplace_back([&](std::FILE* file) { return encodeIndexedPng(file, sheetPicture); });
    if (spin) bodies.emplace_back([&](std::FILE* file) { return spinGif.writeTo(file); });
    if (strip) bodies.emplace_back([&](std::FILE* file) { return stripGif.writeTo(file); });
    if (const auto failed = outputs.writeAll(bodies)) throw SnapFailure(shownInMessage(*failed));

    if (sheet) {
      out << "wrote " << shownInMessage(sheet->shown) << " (" << screenSize.width << "x"
          << screenSize.height << ", " << sizeOf(sheet->path) << " bytes)\n";
    }
    const auto reportGif = [&](const Output& output, const GifRecorder& gif) {
      out << "wrote " << shownInMessage(output.shown) << " (" << gif.size().width << "x"
          << gif.size().height << ", " << gif.frames() << " frames, " << sizeOf(output.path)
          << " bytes)\n";
    };
    if (spin) reportGif(*spin, spinGif);
    if (strip) reportGif(*strip, stripGif);
    return 0;
  } catch (const SnapFailure& failure) {
    // Whoever worded it, what it quotes may hold any bytes.
    err << "sphera-snap: " << shownInMessage(failure.what()) << "\n";
    return 1;
  } catch (const fs::filesystem_error& failure) {
    err << "sphera-snap: " << shownInMessage(failure.what()) << "\n";
    return 1;
  }
}

}  // namespace sphera::snap
