// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The run in steps: the input and outputs checked, the viewing, the GIFs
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
#include "viewer/sheet.h"

namespace sphera::snap {
namespace {

namespace fs = std::filesystem;

// One output: the name as given, for messages, and where it goes.
struct Output {
  std::string shown;
  fs::path path;
};

struct Outputs {
  std::optional<Output> sheet;
  std::optional<Output> spin;
  std::optional<Output> strip;
};

// What the run draws with and at.
struct Drawing {
  const DisplayProfile& profile;
  PictureAspect aspect;
  int fps;
  int scale;  // each pixel of the picture at `aspect` a block this many a side
};

PictureSize times(PictureSize size, int scale) { return {size.width * scale, size.height * scale}; }

// The finished sheet as the screen showed it, and the strip recorded while
// the playback ran.
struct Viewing {
  std::vector<std::uint8_t> sheetPixels;
  std::vector<std::uint32_t> palette;
  int width = 0;
  int height = 0;
  GifRecorder stripGif;
};

fs::path checkedInput(const std::string& given) {
  fs::path input = fs::absolute(given);
  std::error_code error;
  if (!fs::is_regular_file(input, error)) {
    throw SnapFailure(given + ": " + (fs::exists(input, error) ? "not a file" : "no such file"));
  }
  if (access(input.c_str(), R_OK) != 0) {
    throw SnapFailure(given + ": cannot read: " + std::strerror(errno));
  }
  return input;
}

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

// Without any output named, the sheet and the spin go beside the input.
Outputs checkedOutputs(const SnapOptions& options, const fs::path& input) {
  std::optional<std::string> sheetName = options.sheet;
  std::optional<std::string> spinName = options.spin;
  if (!options.sheet && !options.spin && !options.strip) {
    const fs::path beside = fs::path(options.input).parent_path();
    const std::string stem = fs::path(options.input).stem().string();
    sheetName = (beside / (stem + "-sheet.png")).string();
    spinName = (beside / (stem + "-spin.gif")).string();
  }
  Outputs outputs;
  if (sheetName) outputs.sheet = checkedOutput(*sheetName, input);
  if (spinName) outputs.spin = checkedOutput(*spinName, input);
  if (options.strip) outputs.strip = checkedOutput(*options.strip, input);
  const auto same = [](const std::optional<Output>& a, const std::optional<Output>& b) {
    return a && b && a->path.lexically_normal() == b->path.lexically_normal();
  };
  if (same(outputs.sheet, outputs.spin) || same(outputs.sheet, outputs.strip) ||
      same(outputs.spin, outputs.strip)) {
    throw SnapFailure("two outputs name the same file");
  }
  return outputs;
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

// Strip steps the viewing runs for: one full turn when the strip is wanted,
// else only the first poll, which finds the sheet finished.
int stripSteps(const Drawing& drawing, const Outputs& outputs) {
  return outputs.strip ? static_cast<int>(drawing.profile.frameCount) : 1;
}

void view(const Drawing& drawing, const fs::path& input, const SnapOptions& options,
          const Outputs& outputs, Viewing& viewing) {
  const std::optional<Output>& strip = outputs.strip;
  const auto takeStep = [&](const Screen& screen, int step) {
    if (step == 0) {
      viewing.sheetPixels.assign(screen.pixels().begin(), screen.pixels().end());
      viewing.palette = screenPalette(screen);
      viewing.width = screen.width();
      viewing.height = screen.height();
      if (strip) {
        const PictureSize size = pictureSize(viewing.width, viewing.height, drawing.aspect);
        // Enlarged, the frames are first given at the aspect's size, so
        // that each of its pixels becomes a whole block.
        const auto refused =
            drawing.scale == 1
                ? viewing.stripGif.start(viewing.width, viewing.height, viewing.palette, size)
                : viewing.stripGif.start(size.width, size.height, viewing.palette,
                                         times(size, drawing.scale));
        if (refused) throw SnapFailure(strip->shown + ": " + *refused);
      }
    }
    if (strip && drawing.scale == 1) {
      viewing.stripGif.addFrame(screen.pixels(), frameTime_us(step, drawing.fps));
    } else if (strip) {
      viewing.stripGif.addFrame(
          scalePicture(screen.pixels(), viewing.width, viewing.height,
                       pictureSize(viewing.width, viewing.height, drawing.aspect)),
          frameTime_us(step, drawing.fps));
    }
  };
  viewMolecule(drawing.profile, input, options.convert, options.theta, stripSteps(drawing, outputs),
               takeStep);
  if (viewing.sheetPixels.empty()) {
    throw SnapFailure("the viewer ended before the sheet was finished");
  }
}

// The sheet's cells in order, each shown as the sheet's own pixels are:
// a cell of the 4:3 sheet is as large as it is there.
void encodeSpin(const Drawing& drawing, const Viewing& viewing, const Output& spin,
                GifRecorder& gif) {
  const PictureSize screenSize = pictureSize(viewing.width, viewing.height, drawing.aspect);
  const SheetCell first = sheetCell(drawing.profile, 0);
  const PictureSize cellSize{
      first.width * screenSize.width / viewing.width,
      (first.height * screenSize.height + viewing.height / 2) / viewing.height};
  const auto refused = drawing.scale == 1
                           ? gif.start(first.width, first.height, viewing.palette, cellSize)
                           : gif.start(cellSize.width, cellSize.height, viewing.palette,
                                       times(cellSize, drawing.scale));
  if (refused) throw SnapFailure(spin.shown + ": " + *refused);
  const int count = static_cast<int>(drawing.profile.frameCount);
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> cell =
        cropCell(viewing.sheetPixels, viewing.width, sheetCell(drawing.profile, i));
    if (drawing.scale > 1) cell = scalePicture(cell, first.width, first.height, cellSize);
    gif.addFrame(cell, frameTime_us(i, drawing.fps));
  }
  if (const auto failed = gif.finish(frameTime_us(count, drawing.fps))) {
    throw SnapFailure(spin.shown + ": " + *failed);
  }
}

// All or nothing: the files of a run that fails part way are taken back.
class WrittenFiles {
 public:
  WrittenFiles() = default;
  WrittenFiles(const WrittenFiles&) = delete;
  WrittenFiles& operator=(const WrittenFiles&) = delete;
  ~WrittenFiles() {
    if (kept_) return;
    for (const fs::path& path : paths_) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
  void add(const fs::path& path) { paths_.push_back(path); }
  void keep() { kept_ = true; }

 private:
  std::vector<fs::path> paths_;
  bool kept_ = false;
};

// Writes every output; returns the lines that report them.
std::vector<std::string> writeOutputs(const Drawing& drawing, const Outputs& outputs,
                                      const Viewing& viewing, const GifRecorder& spinGif,
                                      WrittenFiles& written) {
  std::vector<std::string> report;
  if (outputs.sheet) {
    const Output& sheet = *outputs.sheet;
    const PictureSize shown = pictureSize(viewing.width, viewing.height, drawing.aspect);
    const PictureSize size = times(shown, drawing.scale);
    std::vector<std::uint8_t> scaled =
        shown == PictureSize{viewing.width, viewing.height}
            ? viewing.sheetPixels
            : scalePicture(viewing.sheetPixels, viewing.width, viewing.height, shown);
    if (drawing.scale > 1) scaled = scalePicture(scaled, shown.width, shown.height, size);
    if (!writeIndexedPng(sheet.path.string(), size.width, size.height, scaled, viewing.palette)) {
      throw SnapFailure(sheet.shown + ": not written");
    }
    written.add(sheet.path);
    report.push_back("wrote " + sheet.shown + " (" + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + ", " + sizeOf(sheet.path) + " bytes)");
  }
  const auto writeGif = [&](const Output& output, const GifRecorder& gif) {
    if (!writeFileReplacing(output.path.string(),
                            [&gif](std::FILE* file) { return gif.writeTo(file); })) {
      throw SnapFailure(output.shown + ": not written");
    }
    written.add(output.path);
    report.push_back("wrote " + output.shown + " (" + std::to_string(gif.size().width) + "x" +
                     std::to_string(gif.size().height) + ", " + std::to_string(gif.frames()) +
                     " frames, " + sizeOf(output.path) + " bytes)");
  };
  if (outputs.spin) writeGif(*outputs.spin, spinGif);
  if (outputs.strip) writeGif(*outputs.strip, viewing.stripGif);
  return report;
}

int failed(std::ostream& err, const char* why) {
  err << "sphera-snap: " << why << "\n";
  return 1;
}

}  // namespace

int runSnap(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  watchStopSignals(true);
  try {
    // First in the block, so that a failure anywhere in it has taken back
    // what was written before its message is given.
    WrittenFiles written;
    // Empty for a molecule given by a line notation.
    const fs::path input = options.input.empty() ? fs::path() : checkedInput(options.input);
    const Outputs outputs = checkedOutputs(options, input);
    const std::optional<PictureAspect> aspect =
        options.aspect ? options.aspect : pictureAspectSetting();
    if (!aspect) return 2;
    const Drawing drawing{options.program == 4 ? kSphera4Profile : kSphera16Profile, *aspect,
                          framesPerSecondFor(options, err), options.scale};

    Viewing viewing;
    view(drawing, input, options, outputs, viewing);
    // Every GIF is complete before the first file is written, so a failure
    // while encoding leaves nothing behind.
    GifRecorder spinGif;
    if (outputs.spin) encodeSpin(drawing, viewing, *outputs.spin, spinGif);
    if (outputs.strip) {
      if (const auto finished =
              viewing.stripGif.finish(frameTime_us(stripSteps(drawing, outputs), drawing.fps))) {
        throw SnapFailure(outputs.strip->shown + ": " + *finished);
      }
    }
    if (stopRequested()) throw SnapFailure("interrupted");

    const std::vector<std::string> report =
        writeOutputs(drawing, outputs, viewing, spinGif, written);
    if (stopRequested()) throw SnapFailure("interrupted");
    written.keep();
    for (const std::string& line : report) out << line << "\n";
    return 0;
  } catch (const SnapFailure& failure) {
    return failed(err, failure.what());
  } catch (const fs::filesystem_error& failure) {
    return failed(err, failure.what());
  }
}

}  // namespace sphera::snap
