// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The web backend: the program runs in the page's own thread, so every wait
// (for a key, for the next strip frame) gives control back to the page and
// resumes from a timer or a key press; nothing spins.
//
// The picture is drawn by the same sharp scaler as the window's, into a
// buffer the page puts on its canvas, which has the 4:3 shape and the size
// the page gives it. Only the part that changed since the last present is
// redrawn and handed over.
//
// Pacing is the window's: the first poll after a strip paste presents the
// frame and sleeps until that frame's time is up (the page's fps setting),
// a key ending the sleep early. Other polls return at once.
//
// The blinking cursor is the window's too, drawn by the page over the
// canvas rather than into it, so saved pictures never show it.
//
// Recording is the window's too: every presented frame goes into the GIF
// with the time it was really shown for. The file is made in memory, away
// from the molecule folder the program lists, and handed to the page to
// download once it is complete.
#include "platform/backends/web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/blinking_cursor.h"
#include "platform/backends/key_script_player.h"
#include "platform/backends/picture_aspect.h"
#include "platform/backends/scaler.h"
#include "platform/backends/screen_recording.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

// The page's side of each call is in the page script (Module.spheraPage).
// The sleep is written for the build the toolchain rewrites to wait; the
// faster build puts a suspending import in its place (web/promising.js).
// clang-format off
EM_JS(int, sphera_web_take_key, (), { return Module.spheraPage.takeKey(); });
EM_JS(int, sphera_web_stopped, (), { return Module.spheraPage.stopped ? 1 : 0; });
EM_JS(int, sphera_web_fps, (), { return Module.spheraPage.fps(); });
EM_JS(int, sphera_web_picture_width, (), { return Module.spheraPage.pictureWidth(); });
EM_JS(int, sphera_web_picture_height, (), { return Module.spheraPage.pictureHeight(); });
EM_JS(void, sphera_web_sleep, (double ms), {
  Asyncify.handleSleep(function(wakeUp) { Module.spheraPage.sleep(ms, wakeUp); });
});
EM_JS(void, sphera_web_show_mode, (const void* pixels, int width, int height, const void* palette,
                                   int colours), {
  Module.spheraPage.setScreen(pixels, width, height, palette, colours);
});
EM_JS(void, sphera_web_blit, (const void* picture, int width, int height, int x, int y, int w,
                              int h), {
  Module.spheraPage.blit(picture, width, height, x, y, w, h);
});
EM_JS(void, sphera_web_cursor, (int x, int y, int width, int height, int rgb), {
  Module.spheraPage.cursor(x, y, width, height, rgb);
});
EM_JS(void, sphera_web_event, (const char* name, const char* detail), {
  Module.spheraPage.event(UTF8ToString(name), UTF8ToString(detail));
});
EM_JS(char*, sphera_web_setting, (const char* name), {
  var value = String(Module.spheraPage.setting(UTF8ToString(name)) || "");
  var size = lengthBytesUTF8(value) + 1;
  var text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
// clang-format on

namespace sphera {
namespace {

// A screen changed by anything but the strip is handed to the page at most
// this often while the program polls.
constexpr double kPresentInterval_ms = 16;
constexpr int kDefaultFramesPerSecond = 30;

// Codes from this one up in the page's key queue are the page's commands,
// carried out in turn with the keys typed around them.
constexpr int kFirstCommand = 256;
constexpr int kToggleRecording = 256;

// Where recordings are written until the page has taken them.
constexpr const char* kRecordingFolder = "/recordings";

std::string setting(const char* name) {
  char* text = sphera_web_setting(name);
  std::string value = text;
  std::free(text);
  return value;
}

class WebBackend : public Backend {
 public:
  WebBackend(std::vector<KeyScriptStep> script, WebOptions options)
      : player_(KeyScriptPlayer::stepsOf(std::move(script)), "in the address",
                [this](const KeyScriptStep& step) { carryOut(step); }),
        options_(options) {}

  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;
  ~WebBackend() override { stopRecording(); }

  void attach(const Screen& screen) override { screen_ = &screen; }

  void modeChanged() override {
    if (screen_ == nullptr || screen_->mode() == ScreenMode::None) return;
    const Screen& screen = *screen_;
    const std::span<const std::uint32_t> palette = paletteOf(screen.mode());
    palette_.assign(palette.begin(), palette.end());
    // Canvas pixels are R, G, B, A in memory: 0xAABBGGRR read as one word.
    colours_.fill(0);
    for (std::size_t i = 0; i < palette.size() && i < colours_.size(); ++i) {
      const std::uint32_t rgb = palette[i];
      colours_[i] = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    sphera_web_show_mode(screen.pixels().data(), screen.width(), screen.height(), palette_.data(),
                         static_cast<int>(palette_.size()));
    shown_.assign(screen.pixels().size(), 0);
    fullRedraw_ = true;
    present();
  }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    endIfStopped();
    const bool countedByWait = player_.play(keyboard, pump);
    takeTyped(keyboard);
    if (options_.shotWhenUsedUp && !shotTaken_ && pump != Pump::Read && !countedByWait &&
        player_.usedUp() && keyboard.empty()) {
      shotTaken_ = true;
      present();
      tellPage("shot", "");
    }
    switch (pump) {
      case Pump::Poll:
        if (screen_ != nullptr && screen_->pastes() != pacedPastes_) {
          const double pasted = emscripten_get_now();
          pacedPastes_ = screen_->pastes();
          if (options_.timeTheSheet && sheetStart_ >= 0) {
            tellPage("bench", std::to_string(pasted - sheetStart_));
            sheetStart_ = -1;
          }
          present();
          paceFrame(pasted, keyboard);
        } else if (emscripten_get_now() - lastPresent_ >= kPresentInterval_ms) {
          presentIfChanged();
        }
        break;
      case Pump::Read:
        // Reading a key means the playback, if any, is over: the next one
        // starts a schedule of its own, and the next sheet is timed from here.
        deadline_ = 0;
        sheetStart_ = emscripten_get_now();
        pacedPastes_ = screen_ != nullptr ? screen_->pastes() : 0;
        presentIfChanged();
        break;
      case Pump::Wait:
        presentIfChanged();
        // The page also wakes the program when the canvas changes size, so
        // the picture is drawn again at once.
        while (keyboard.empty()) {
          // Woken for the cursor's next blink too.
          sphera_web_sleep(cursor_.msUntilBlink(BlinkingCursor::Clock::now()));
          endIfStopped();
          takeTyped(keyboard);
          presentIfChanged();
        }
        sheetStart_ = emscripten_get_now();
        break;
    }
  }

  // Nothing drawn into the canvas shows before the program gives control
  // back to the page, so presenting progress here would only cost time:
  // the sheet appears whole at its first strip frame.

  void textOut(std::string_view) override {}

  // The last picture shown is the recording's last frame.
  void finish() override {
    presentIfChanged();
    stopRecording();
  }

 private:
  // A {shot FILE} downloads the picture under that name, and a recording
  // its GIF once stopped.
  void carryOut(const KeyScriptStep& step) {
    switch (step.kind) {
      case KeyScriptStep::Kind::Shot:
        tellPage("save", step.file);
        break;
      case KeyScriptStep::Kind::Record:
        startRecording(step.file);
        break;
      case KeyScriptStep::Kind::Stop:
        stopRecording();
        break;
      default:
        break;
    }
  }

  // The page's command, as the window's Shift+F12: a numbered file.
  void toggleRecording() {
    if (recording_.active()) {
      stopRecording();
    } else {
      startRecording("");
    }
  }

  // `file` in the recording folder, or the next free numbered name there.
  void startRecording(const std::string& file) {
    stopRecording();
    // The name comes from the address: it names a download, never a place
    // elsewhere in the program's files.
    if (file.find('/') != std::string::npos || file == "." || file == "..") {
      tellPage("error", "Key script: a recording's name cannot contain a folder: " + file);
      return;
    }
    if (screen_ == nullptr || screen_->mode() == ScreenMode::None) {
      tellPage("error", "Nothing to record yet: the program has not shown its screen.");
      return;
    }
    // Made at the first recording; that it is there already is no fault.
    mkdir(kRecordingFolder, 0755);
    const PictureAspect aspect =
        parsePictureAspect(setting("aspect")).value_or(PictureAspect::Native);
    const bool started =
        file.empty()
            ? recording_.startNumbered(*screen_, aspect, kRecordingFolder)
            : recording_.start(*screen_, std::string(kRecordingFolder) + "/" + file, aspect);
    if (started) {
      tellPage("recording", recording_.path());
    } else {
      tellPage("error", "The recording could not start (the browser's console says why).");
    }
  }

  void stopRecording() {
    if (!recording_.active()) return;
    const std::string path = recording_.path();
    if (recording_.stop()) {
      tellPage("recorded", path);
    } else {
      tellPage("error", "The recording could not be written (the browser's console says why).");
    }
  }

  // The page stops a program it replaces (another program chosen, a file
  // added): it ends as its normal end does, at the first pump after.
  static void endIfStopped() {
    if (sphera_web_stopped() != 0) throw ProgramEnd{};
  }

  void takeTyped(Keyboard& keyboard) {
    while (!keyboard.full()) {
      const int key = sphera_web_take_key();
      if (key < 0) break;
      if (key < kFirstCommand) {
        keyboard.push(static_cast<std::uint8_t>(key));
      } else if (key == kToggleRecording) {
        toggleRecording();
      }
    }
  }

  void presentIfChanged() {
    if (screen_ == nullptr) return;
    if (fullRedraw_ || screen_->changes() != presentedChanges_ ||
        sphera_web_picture_width() != scaler_.pictureWidth() ||
        sphera_web_picture_height() != scaler_.pictureHeight()) {
      present();
    } else {
      showCursor();
    }
  }

  // Tells the page where the cursor is drawn now, when that changed (or the
  // picture was just drawn again: `redrawn`, e.g. at another size).
  void showCursor(bool redrawn = false) {
    if (screen_ == nullptr || screen_->mode() == ScreenMode::None) return;
    if (!cursor_.follow(screen_->cursor(), BlinkingCursor::Clock::now()) && !redrawn) return;
    if (!cursor_.lit()) {
      sphera_web_cursor(0, 0, 0, 0, 0);
      return;
    }
    const PixelRect area = scaler_.pictureArea(cursor_.area(screen_->geometry()));
    const auto ink = static_cast<std::size_t>(screen_->highestColour());
    sphera_web_cursor(area.x, area.y, area.width, area.height,
                      ink < palette_.size() ? static_cast<int>(palette_[ink]) : 0xFFFFFF);
  }

  void present() {
    if (screen_ == nullptr || screen_->mode() == ScreenMode::None) return;
    lastPresent_ = emscripten_get_now();
    recording_.frame(*screen_);
    presentedChanges_ = screen_->changes();
    const int width = std::max(sphera_web_picture_width(), 1);
    const int height = std::max(sphera_web_picture_height(), 1);
    if (width != scaler_.pictureWidth() || height != scaler_.pictureHeight() ||
        configuredFor_ != screen_->mode()) {
      scaler_.configure(screen_->width(), screen_->height(), width, height);
      picture_.assign(static_cast<std::size_t>(width) * height, 0);
      configuredFor_ = screen_->mode();
      fullRedraw_ = true;
    }
    const std::span<const std::uint8_t> pixels = screen_->pixels();
    const PixelRect changed = fullRedraw_ ? PixelRect{0, 0, screen_->width(), screen_->height()}
                                          : changedArea(shown_, pixels, screen_->width());
    const bool redrawn = fullRedraw_;
    fullRedraw_ = false;
    if (changed.empty()) {
      showCursor(redrawn);
      return;
    }
    const PixelRect area = scaler_.pictureArea(changed);
    scaler_.render(pixels, colours_, area, picture_.data(), width);
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::uint32_t* row = picture_.data() + static_cast<std::ptrdiff_t>(y) * width;
      for (int x = area.x; x < area.x + area.width; ++x) row[x] |= 0xFF000000U;  // opaque
    }
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * screen_->width();
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row + changed.x), changed.width,
                  shown_.begin() + static_cast<std::ptrdiff_t>(row + changed.x));
    }
    sphera_web_blit(picture_.data(), width, height, area.x, area.y, area.width, area.height);
    showCursor(redrawn);
  }

  // Sleeps until the strip frame just shown has had its time; a key, typed
  // now or already waiting in the buffer, ends the sleep early.
  void paceFrame(double pasted, Keyboard& keyboard) {
    const int fps = std::clamp(sphera_web_fps(), 1, 240);
    const double interval = 1000.0 / (fps > 0 ? fps : kDefaultFramesPerSecond);
    const double now = emscripten_get_now();
    deadline_ += interval;
    // A playback's first frame, or far behind (a hidden tab): start the
    // schedule again from this frame rather than rush frames to catch up.
    if (deadline_ < now - interval || deadline_ > now + interval) deadline_ = pasted + interval;
    for (;;) {
      const double left = deadline_ - emscripten_get_now();
      if (left <= 0 || !keyboard.empty()) break;
      sphera_web_sleep(left);
      endIfStopped();
      takeTyped(keyboard);
    }
  }

  const Screen* screen_ = nullptr;
  KeyScriptPlayer player_;
  WebOptions options_;
  LiveRecording recording_;
  SharpScaler scaler_;
  BlinkingCursor cursor_;
  ScreenMode configuredFor_ = ScreenMode::None;
  std::vector<std::uint32_t> picture_;  // what the canvas shows
  std::vector<std::uint8_t> shown_;     // the screen as last presented
  std::vector<std::uint32_t> palette_;
  std::array<std::uint32_t, 256> colours_{};
  std::uint64_t presentedChanges_ = 0;
  std::uint64_t pacedPastes_ = 0;
  bool fullRedraw_ = true;
  bool shotTaken_ = false;
  double sheetStart_ = -1;
  double deadline_ = 0;
  double lastPresent_ = 0;
};

}  // namespace

std::unique_ptr<Backend> makeWebBackend(std::vector<KeyScriptStep> script, WebOptions options) {
  return std::make_unique<WebBackend>(std::move(script), options);
}

std::string webProgram() { return setting("program"); }

std::string webKeyScript() { return setting("keys"); }

WebOptions webOptions() {
  WebOptions options;
  options.shotWhenUsedUp = setting("shot") == "1";
  options.timeTheSheet = setting("bench") == "1";
  return options;
}

void tellPage(const char* event, const std::string& detail) {
  sphera_web_event(event, detail.c_str());
}

}  // namespace sphera
