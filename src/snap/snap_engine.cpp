// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's run: the input and outputs checked, the viewing, the GIFs
// encoded, then the files written, all or none.
#include "snap/snap_engine.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "backends/common/settings.h"
#include "capture/gif_recorder.h"
#include "capture/png_writer.h"
#include "platform/screen.h"
#include "platform/stop_request.h"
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

// Refuses, before anything is drawn, an output that cannot be written or
// that would replace the input.
Output checkedOutput(const std::string& given, const fs::path& input) {
  Output output{given, fs::absolute(given)};
  std::error_code error;
  const fs::path folder = output.path.parent_path();
  if (!fs::is_directory(folder, error)) {
    throw SnapFailure(given + ": no such folder " + folder.string());
  }
  if (fs::is_directory(output.path, error)) throw SnapFailure(given + ": is a folder");
  if (fs::exists(output.path, error) && fs::equivalent(output.path, input, error)) {
    throw SnapFailure(given + ": is the input; it is never written over");
  }
  if (access(folder.c_str(), W_OK) != 0) {
    throw SnapFailure(given + ": cannot write in " + folder.string() + ": " + std::strerror(errno));
  }
  return output;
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

  std::vector<fs::path> written;
  try {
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
    if (sheetName) sheet = checkedOutput(*sheetName, input);
    if (spinName) spin = checkedOutput(*spinName, input);
    if (options.strip) strip = checkedOutput(*options.strip, input);
    const auto same = [](const std::optional<Output>& a, const std::optional<Output>& b) {
      return a && b && a->path.lexically_normal() == b->path.lexically_normal();
    };
    if (same(sheet, spin) || same(sheet, strip) || same(spin, strip)) {
      throw SnapFailure("two outputs name the same file");
    }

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

    std::vector<std::string> report;
    if (sheet) {
      const std::vector<std::uint8_t> scaled =
          screenSize == PictureSize{screenWidth, screenHeight}
              ? sheetPixels
              : scalePicture(sheetPixels, screenWidth, screenHeight, screenSize);
      if (!writeIndexedPng(sheet->path.string(), screenSize.width, screenSize.height, scaled,
                           palette)) {
        throw SnapFailure(sheet->shown + ": not written");
      }
      written.push_back(sheet->path);
      report.push_back("wrote " + sheet->shown + " (" + std::to_string(screenSize.width) + "x" +
                       std::to_string(screenSize.height) + ", " + sizeOf(sheet->path) + " bytes)");
    }
    const auto writeGif = [&](const Output& output, const GifRecorder& gif) {
      if (!writeFileReplacing(output.path.string(),
                              [&gif](std::FILE* file) { return gif.writeTo(file); })) {
        throw SnapFailure(output.shown + ": not written");
      }
      written.push_back(output.path);
      report.push_back("wrote " + output.shown + " (" + std::to_string(gif.size().width) + "x" +
                       std::to_string(gif.size().height) + ", " + std::to_string(gif.frames()) +
                       " frames, " + sizeOf(output.path) + " bytes)");
    };
    if (spin) writeGif(*spin, spinGif);
    if (strip) writeGif(*strip, stripGif);
    if (stopRequested()) throw SnapFailure("interrupted");
    for (const std::string& line : report) out << line << "\n";
    return 0;
  } catch (const SnapFailure& failure) {
    // All or nothing: a run that fails takes back what it wrote.
    for (const fs::path& path : written) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
    err << "sphera-snap: " << failure.what() << "\n";
    return 1;
  } catch (const fs::filesystem_error& failure) {
    for (const fs::path& path : written) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
    err << "sphera-snap: " << failure.what() << "\n";
    return 1;
  }
}

}  // namespace sphera::snap
