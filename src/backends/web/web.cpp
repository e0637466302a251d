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
#include "backends/web/web.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/key_script_player.h"
#include "backends/presenter/presenter.h"
#include "capture/picture_aspect.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "viewer/viewing_transcript.h"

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

class WebBackend : public Backend, private PresenterHost {
 public:
  WebBackend(std::vector<KeyScriptStep> script, WebOptions options)
      : player_(KeyScriptPlayer::stepsOf(std::move(script)), "in the address",
                [this](const KeyScriptStep& step) { presenter_.carryOut(step); }),
        options_(options) {}

  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;
  ~WebBackend() override { presenter_.stopRecording(); }

  void attach(const Screen& screen) override { presenter_.attach(screen); }

  void modeChanged() override {
    const Screen* screen = presenter_.screen();
    if (screen == nullptr || screen->mode() == ScreenMode::None) return;
    const std::span<const std::uint32_t> palette = paletteOf(screen->mode());
    palette_.assign(palette.begin(), palette.end());
    sphera_web_show_mode(screen->pixels().data(), screen->width(), screen->height(),
                         palette_.data(), static_cast<int>(palette_.size()));
    presenter_.modeChanged();
    presenter_.present();
  }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    endIfStopped();
    const bool countedByWait = player_.play(keyboard, pump);
    takeTyped(keyboard);
    if (options_.shotWhenUsedUp && !shotTaken_ && pump != Pump::Read && !countedByWait &&
        player_.usedUp() && keyboard.empty()) {
      shotTaken_ = true;
      presenter_.present();
      tellPage("shot", "");
    }
    switch (pump) {
      case Pump::Poll:
        presenter_.poll(keyboard);
        break;
      case Pump::Read:
        // The next sheet is timed from here.
        sheetStart_ = emscripten_get_now();
        presenter_.forgetPastes();
        presenter_.read();
        break;
      case Pump::Wait:
        presenter_.presentIfChanged();
        // The page also wakes the program when the canvas changes size, so
        // the picture is drawn again at once.
        while (keyboard.empty()) {
          // Woken for the cursor's next blink too.
          sphera_web_sleep(presenter_.msUntilBlink());
          endIfStopped();
          takeTyped(keyboard);
          presenter_.presentIfChanged();
        }
        sheetStart_ = emscripten_get_now();
        break;
    }
  }

  // Nothing drawn into the canvas shows before the program gives control
  // back to the page, so presenting progress here would only cost time:
  // the sheet appears whole at its first strip frame.

  // The page learns what the screen shows from the program's text: the
  // menu's molecules (to choose one it was given by name) and the viewing
  // (to share it).
  void textOut(std::string_view text) override { transcript_.feed(text); }

  // The last picture shown is the recording's last frame.
  void finish() override {
    presenter_.presentIfChanged();
    presenter_.stopRecording();
  }

 private:
  // The picture, for the presenter: canvas pixels are R, G, B, A in memory,
  // 0xAABBGGRR read as one word.
  bool showing() const override { return true; }
  std::uint32_t pixelOf(std::uint32_t rgb) const override {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  }

  std::optional<PictureTarget> target() override {
    const int width = std::max(sphera_web_picture_width(), 1);
    const int height = std::max(sphera_web_picture_height(), 1);
    const bool renewed = width != pictureWidth_ || height != pictureHeight_;
    if (renewed) {
      picture_.assign(static_cast<std::size_t>(width) * height, 0);
      pictureWidth_ = width;
      pictureHeight_ = height;
    }
    return PictureTarget{picture_.data(), width, width, height, renewed};
  }

  bool resized(int width, int height) const override {
    return sphera_web_picture_width() != width || sphera_web_picture_height() != height;
  }

  void send(const PixelRect& area, bool) override {
    for (int y = area.y; y < area.y + area.height; ++y) {
      std::uint32_t* row = picture_.data() + static_cast<std::ptrdiff_t>(y) * pictureWidth_;
      for (int x = area.x; x < area.x + area.width; ++x) row[x] |= 0xFF000000U;  // opaque
    }
    sphera_web_blit(picture_.data(), pictureWidth_, pictureHeight_, area.x, area.y, area.width,
                    area.height);
  }

  // The page draws the cursor over the canvas, so saved pictures never
  // show it.
  void showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb) override {
    if (!area) {
      sphera_web_cursor(0, 0, 0, 0, 0);
      return;
    }
    sphera_web_cursor(area->x, area->y, area->width, area->height, static_cast<int>(rgb));
  }

  // The pace: the page's setting, and its timers for the sleep.
  int framesPerSecond() override { return std::clamp(sphera_web_fps(), 1, 240); }

  void polled(bool stripFrame, Clock::time_point) override {
    // Tells the page how long the sheet took to its first strip frame.
    if (stripFrame && options_.timeTheSheet && sheetStart_ >= 0) {
      tellPage("bench", std::to_string(emscripten_get_now() - sheetStart_));
      sheetStart_ = -1;
    }
  }

  void sleepFor(Clock::duration left, Keyboard& keyboard) override {
    sphera_web_sleep(std::chrono::duration<double, std::milli>(left).count());
    endIfStopped();
    takeTyped(keyboard);
  }

  bool interrupted(const Keyboard& keyboard) const override { return !keyboard.empty(); }

  // The captures: a {shot FILE} downloads the picture under that name, and
  // a recording its GIF once stopped. The file is made in memory, away from
  // the molecule folder the program lists.
  bool saveShot(const Screen&, const std::string& file) override {
    if (!downloadName(file)) return false;
    tellPage("save", file);
    return true;
  }

  // A name from the address names a download, never a place elsewhere in
  // the program's files or the person's: one rule for pictures and
  // recordings.
  static bool downloadName(const std::string& file) {
    if (file.find_first_of("/\\") == std::string::npos && file != "." && file != "..") return true;
    tellPage("error",
             "Key script: a file's name cannot contain a folder (the browser saves "
             "downloads in its own): " +
                 file);
    return false;
  }

  PictureAspect recordingAspect() override {
    return parsePictureAspect(setting("aspect")).value_or(PictureAspect::Native);
  }
  std::string recordingFolder() override { return kRecordingFolder; }
  std::string recordingPath(const std::string& file) override {
    return std::string(kRecordingFolder) + "/" + file;
  }

  bool mayRecord(const Screen& screen, const std::string& file) override {
    // The name comes from the address: it names a download, never a place
    // elsewhere in the program's files.
    if (!file.empty() && !downloadName(file)) return false;
    if (screen.mode() == ScreenMode::None) {
      tellPage("error", "Nothing to record yet: the program has not shown its screen.");
      return false;
    }
    // Made at the first recording; that it is there already is no fault.
    mkdir(kRecordingFolder, 0755);
    return true;
  }

  void recordingChanged(RecordingEvent event, const std::string& path) override {
    switch (event) {
      case RecordingEvent::Started:
        tellPage("recording", path);
        break;
      case RecordingEvent::NotStarted:
        tellPage("error", "The recording could not start (the browser's console says why).");
        break;
      case RecordingEvent::Written:
        tellPage("recorded", path);
        break;
      case RecordingEvent::NotWritten:
        tellPage("error", "The recording could not be written (the browser's console says why).");
        break;
    }
  }

  // The page stops a program it replaces (another program chosen, a file
  // added): it ends as its normal end does, at the first pump after.
  static void endIfStopped() {
    if (sphera_web_stopped() != 0) throw ProgramEnd{};
  }

  // The page's commands are carried out in turn with the keys typed around
  // them; the one it has is the window's Shift+F12, a numbered recording.
  void takeTyped(Keyboard& keyboard) {
    while (!keyboard.full()) {
      const int key = sphera_web_take_key();
      if (key < 0) break;
      if (key < kFirstCommand) {
        keyboard.push(static_cast<std::uint8_t>(key));
      } else if (key == kToggleRecording) {
        presenter_.toggleRecording();
      }
    }
  }

  static void tellPageNews(ViewingTranscript::News news, const ViewingTranscript& transcript) {
    std::string detail;
    if (news == ViewingTranscript::News::MenuAsked) {
      for (const std::string& name : transcript.menu()) detail += name + "\n";
      tellPage("menu", detail);
      return;
    }
    if (news == ViewingTranscript::News::ViewingBegun) {
      detail = transcript.viewing()->fileName + "\n" + transcript.viewing()->tilt;
    }
    tellPage("viewing", detail);
  }

  Presenter presenter_{*this};
  ViewingTranscript transcript_{tellPageNews};
  KeyScriptPlayer player_;
  WebOptions options_;
  std::vector<std::uint32_t> picture_;  // what the canvas shows
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  std::vector<std::uint32_t> palette_;
  bool shotTaken_ = false;
  double sheetStart_ = -1;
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
