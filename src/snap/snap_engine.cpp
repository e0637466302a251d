// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The run in steps: the input and outputs checked, the viewing, the GIFs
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

#include "backends/common/settings.h"
#include "capture/gif_recorder.h"
#include "capture/png_encode.h"
#include "capture/png_writer.h"
#include "platform/output_set.h"
#include "platform/screen.h"
#include "platform/stop_request.h"
#include "platform/text.h"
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
  // Every name is made absolute, as the viewer runs in a folder of its own;
  // a folder too deep for that would make every file seem missing.
  std::error_code here;
  if (fs::current_path(here).native().size() >= PATH_MAX || here) {
    throw SnapFailure(
        "cannot use the current folder: its path is longer than the system's limit of " +
        std::to_string(PATH_MAX) + " bytes");
  }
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

// Without any output named, the sheet and the spin go beside the input.
Outputs checkedOutputs(const SnapOptions& options, OutputSet& set) {
  std::optional<std::string> sheetName = options.sheet;
  std::optional<std::string> spinName = options.spin;
  if (!options.sheet && !options.spin && !options.strip) {
    const fs::path beside = fs::path(options.input).parent_path();
    const std::string stem = fs::path(options.input).stem().string();
    sheetName = (beside / (stem + "-sheet.png")).string();
    spinName = (beside / (stem + "-spin.gif")).string();
  }
  Outputs outputs;
  if (sheetName) outputs.sheet = checkedOutput(*sheetName, set);
  if (spinName) outputs.spin = checkedOutput(*spinName, set);
  if (options.strip) outputs.strip = checkedOutput(*options.strip, set);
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

// Every output is made before the first is put in place: all or none.
// Returns the lines that report them.
std::vector<std::string> writeOutputs(const Drawing& drawing, const Outputs& outputs,
                                      const OutputSet& set, const Viewing& viewing,
                                      const GifRecorder& spinGif) {
  const PictureSize shown = pictureSize(viewing.width, viewing.height, drawing.aspect);
  const PictureSize size = times(shown, drawing.scale);
  std::vector<std::uint8_t> scaled;
  if (outputs.sheet && !(size == PictureSize{viewing.width, viewing.height})) {
    scaled = shown == PictureSize{viewing.width, viewing.height}
                 ? viewing.sheetPixels
                 : scalePicture(viewing.sheetPixels, viewing.width, viewing.height, shown);
    if (drawing.scale > 1) scaled = scalePicture(scaled, shown.width, shown.height, size);
  }
  const IndexedPicture sheetPicture{size.width, size.height,
                                    scaled.empty() ? viewing.sheetPixels : scaled, viewing.palette};
  std::vector<std::function<bool(std::FILE*)>> bodies;
  if (outputs.sheet) {
    bodies.emplace_back([&](std::FILE* file) { return encodeIndexedPng(file, sheetPicture); });
  }
  if (outputs.spin) bodies.emplace_back([&](std::FILE* file) { return spinGif.writeTo(file); });
  if (outputs.strip) {
    bodies.emplace_back([&](std::FILE* file) { return viewing.stripGif.writeTo(file); });
  }
  if (const auto failed = set.writeAll(bodies)) throw SnapFailure(*failed);

  std::vector<std::string> report;
  if (outputs.sheet) {
    report.push_back("wrote " + shownInMessage(outputs.sheet->shown) + " (" +
                     std::to_string(size.width) + "x" + std::to_string(size.height) + ", " +
                     sizeOf(outputs.sheet->path) + " bytes)");
  }
  const auto reportGif = [&](const Output& output, const GifRecorder& gif) {
    report.push_back("wrote " + shownInMessage(output.shown) + " (" +
                     std::to_string(gif.size().width) + "x" + std::to_string(gif.size().height) +
                     ", " + std::to_string(gif.frames()) + " frames, " + sizeOf(output.path) +
                     " bytes)");
  };
  if (outputs.spin) reportGif(*outputs.spin, spinGif);
  if (outputs.strip) reportGif(*outputs.strip, viewing.stripGif);
  return report;
}

int failed(std::ostream& err, const char* why) {
  // Whoever worded it, what it quotes may hold any bytes.
  err << "sphera-snap: " << shownInMessage(why) << "\n";
  return 1;
}

}  // namespace

int runSnap(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  watchStopSignals(true);
  try {
    // Empty for a molecule given by a line notation.
    const fs::path input = options.input.empty() ? fs::path() : checkedInput(options.input);
    OutputSet set(input.string(), options.force);
    const Outputs outputs = checkedOutputs(options, set);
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

    const std::vector<std::string> report = writeOutputs(drawing, outputs, set, viewing, spinGif);
    for (const std::string& line : report) out << line << "\n";
    return 0;
  } catch (const SnapFailure& failure) {
    return failed(err, failure.what());
  } catch (const fs::filesystem_error& failure) {
    return failed(err, failure.what());
  }
}

}  // namespace sphera::snap
