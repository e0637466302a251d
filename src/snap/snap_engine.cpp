// The engine's run: input, viewing, outputs.
#include "snap/snap_engine.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "mol2dat/converter.h"
#include "mol2dat/dat_file.h"
#include "platform/backend.h"
#include "platform/backends/gif_recorder.h"
#include "platform/backends/png_writer.h"
#include "platform/backends/settings.h"
#include "platform/backends/stop_request.h"
#include "platform/machine.h"
#include "viewer/driver.h"
#include "viewer/profile.h"

namespace sphera::snap {
namespace {

namespace fs = std::filesystem;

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

CellLayout cellLayout(const DisplayProfile& p) {
  const int columnPitch = static_cast<int>(p.cellColumnPitch);
  const int rowPitch = static_cast<int>(p.cellRowPitch);
  if (p.drawCellBoxes) {
    const int x = static_cast<int>(p.captureStart.x + p.captureBlockFrom.x);
    const int y = static_cast<int>(p.captureStart.y + p.captureBlockFrom.y);
    return {x,
            y,
            static_cast<int>(p.captureBlockTo.x - p.captureBlockFrom.x) + 1,
            static_cast<int>(p.captureBlockTo.y - p.captureBlockFrom.y) + 1,
            columnPitch,
            rowPitch};
  }
  return {static_cast<int>(p.cellColumnStart),
          static_cast<int>(p.cellRowStart),
          columnPitch,
          rowPitch,
          columnPitch,
          rowPitch};
}

std::vector<std::uint8_t> cropCell(std::span<const std::uint8_t> screen, int screenWidth,
                                   const CellLayout& cells, int index) {
  const int left = cells.x + (index % kCellsPerRow) * cells.columnPitch;
  const int top = cells.y + (index / kCellsPerRow) * cells.rowPitch;
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(cells.width) * cells.height);
  for (int y = top; y < top + cells.height; ++y) {
    const auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * screenWidth + left;
    out.insert(out.end(), row, row + cells.width);
  }
  return out;
}

// A folder of our own under TMPDIR, removed with all it holds however the
// run ends.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string name =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/sphera-snap-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      throw SnapFailure("cannot make a temporary folder: " + std::string(std::strerror(errno)));
    }
    path_ = name;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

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
  using FrameTaker = std::function<void(const Screen& screen, int step)>;

  SnapBackend(std::string keys, int steps, FrameTaker takeFrame)
      : keys_(std::move(keys)), steps_(steps), takeFrame_(std::move(takeFrame)) {}

  void attach(const Screen& screen) override { screen_ = &screen; }
  void modeChanged(const Screen&) override {}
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
  FrameTaker takeFrame_;
  const Screen* screen_ = nullptr;
  std::uint64_t seenPastes_ = 0;
  int step_ = 0;
};

// One output: the name as given, for messages, and where it goes.
struct Output {
  std::string shown;
  fs::path path;
};

bool isDatFile(const fs::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dat";
}

std::string reasonOf(const std::error_code& error) { return error.message(); }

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

// The molecule as the viewer's own file, named as mol2dat would name it,
// alone in `folder`.
void placeMolecule(const fs::path& input, const fs::path& folder) {
  std::string name = mol2dat::dosOutputName(input.string());
  if (name.empty()) name = "MOLECULE.DAT";
  const fs::path target = folder / name;
  if (isDatFile(input)) {
    std::error_code error;
    if (!fs::copy_file(input, target, error)) {
      throw SnapFailure(input.string() + ": cannot read: " + reasonOf(error));
    }
    return;
  }
  try {
    mol2dat::writeFileAtomically(
        target, mol2dat::convertMolecule(input.string(), std::nullopt, std::nullopt).datBytes);
  } catch (const mol2dat::ConversionError& error) {
    throw SnapFailure(error.what());
  }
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

    PrivateFolder folder;
    placeMolecule(input, folder.path());

    // The viewer's listing runs the built-in interpreter: a COMSPEC meant
    // for the viewer has no business in a folder of our own making.
    unsetenv("COMSPEC");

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

    {
      WorkingFolder working(folder.path());
      SnapBackend backend("1\r" + options.theta + "\r", steps, takeFrame);
      Machine machine(backend);
      try {
        runViewer(machine);
      } catch (const ProgramEnd&) {
      } catch (const Failure& failure) {
        machine.file().close();
        throw SnapFailure(
            failureLine(failure.what(), profile.moduleName, siteAddress(failure.site())));
      } catch (const std::bad_alloc&) {
        machine.file().close();
        throw SnapFailure(failureLine(faultMessage(Fault::OutOfMemory), profile.moduleName,
                                      siteAddress(Site::Program)));
      }
      machine.file().close();
    }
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
