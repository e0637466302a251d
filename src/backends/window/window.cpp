// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The window backend (SDL2): shows the emulated screen in a resizable
// window at the 4:3 shape of the monitors of the time, and types the keys
// pressed in it.
//
// The picture is drawn by the processor into the window's own surface, and
// only the part that changed since the last present is drawn and sent: a
// strip frame touches a small band of the screen, so playback stays cheap
// with or without a graphics card.
//
// Keys: the program sees each key press once. Auto-repeat is passed on only
// while the program reads (where holding Backspace or a letter is useful),
// and only for a key pressed while it read: a key held to stop the strip
// restarts once and its repeats do not answer the menu that follows. The
// window's own keys (full screen, screenshot) ignore repeats altogether.
//
// Pacing: the viewer's playback has no timer of its own. It pastes one strip
// frame and then polls; the first poll after a paste presents the frame and
// sleeps until that frame's time is up (30 frames a second unless
// SPHERA_FPS says otherwise). All other polls only look at events. Each
// playback starts its own schedule, so its first frame gets a full frame's
// time too.
//
// Recording (Shift+F12, or a script's {record FILE}) takes every presented
// frame into a GIF with the time it was really shown for.
#include "backends/window/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "backends/common/key_script_player.h"
#include "backends/common/settings.h"
#include "backends/presenter/presenter.h"
#include "backends/window/stop_waker.h"
#include "backends/window/window_display.h"
#include "backends/window/window_keys.h"
#include "backends/window/window_picture.h"
#include "capture/png_screenshot.h"
#include "capture/png_writer.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

using Clock = std::chrono::steady_clock;

// The exit status when the display goes away under the program.
constexpr int kDisplayLostStatus = 3;
// Polls between strip frames look at the event queue at most this often.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
// A program waiting for a key wakes this often to notice a stop signal.
constexpr int kWaitWake_ms = 100;

class WindowBackend;
// The backend showing the window, for the end that a lost display forces.
WindowBackend* showingBackend = nullptr;

class WindowBackend : public Backend, private PresenterHost {
 public:
  WindowBackend(KeyScriptPlayer::StepSource script, std::string scriptName, PictureAspect aspect)
      : player_(std::move(script), std::move(scriptName),
                [this](const KeyScriptStep& step) { presenter_.carryOut(step); }),
        aspect_(aspect),
        framesPerSecond_(framesPerSecondSetting()) {
    showingBackend = this;
  }

  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  ~WindowBackend() override {
    showingBackend = nullptr;
    presenter_.stopRecording();
    waker_.reset();
    picture_.close();
    SDL_Quit();
  }

  void attach(const Screen& screen) override { presenter_.attach(screen); }

  void modeChanged() override {
    const Screen& screen = *presenter_.screen();
    if (screen.mode() == ScreenMode::None) {
      picture_.close();
      return;
    }
    if (!picture_.open()) {
      picture_.openFor(screen.width());
      showTitle();
    }
    presenter_.modeChanged();
    SDL_StartTextInput();
    presenter_.present();
  }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    reading_ = pump != Pump::Poll;
    endIfAsked();
    player_.play(keyboard, pump);
    // A script that failed part way ends the program once the keys before
    // the fault are used, rather than leave a demonstration half played.
    if (player_.failed()) {
      presenter_.setStatus(exit_status::kUnusableSettings);
      if (keyboard.empty()) throw ProgramEnd{};
    }
    switch (pump) {
      case Pump::Poll:
        presenter_.poll(keyboard);
        break;
      case Pump::Read:
        handleEvents();
        presenter_.read();
        break;
      case Pump::Wait:
        presenter_.presentIfChanged();
        if (typed_.empty()) {
          SDL_Event event;
          if (SDL_WaitEventTimeout(&event, waitWake_ms()) == 1) handle(event);
          handleEvents();
        }
        presenter_.presentIfChanged();
        break;
    }
    typed_.moveInto(keyboard);
    endIfAsked();
  }

  void showProgress() override {
    reading_ = false;
    if (!presenter_.progressDue()) return;
    handleEvents();
    presenter_.presentIfChanged();
  }

  void textOut(std::string_view) override {}

  void finish() override {
    presenter_.stopRecording();
    picture_.close();
  }

  int exitStatus() const override { return presenter_.status(); }

  // The display has gone: what is being recorded is written all the same,
  // without a word more to the display (Xlib cannot return from here).
  void displayLost() {
    displayLost_ = true;
    presenter_.stopRecording();
  }

 private:
  // The picture and the pace, for the presenter.
  bool showing() const override { return picture_.open(); }
  std::optional<PictureTarget> target() override { return picture_.target(); }
  void send(const PixelRect& area, bool whole) override { picture_.send(area, whole); }
  void showCursor(const std::optional<PixelRect>& area, std::uint32_t rgb) override {
    picture_.showCursor(area, rgb);
  }
  bool cursorInPicture() const override { return true; }
  int framesPerSecond() override { return framesPerSecond_; }

  void polled(bool stripFrame, Clock::time_point now) override {
    if (stripFrame || now - lastEvents_ >= kEventInterval) handleEvents();
  }

  void sleepFor(Clock::duration left, Keyboard&) override {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(ms)) == 1) handle(event);
  }

  // A key, typed now or already waiting in the buffer, ends a strip frame's
  // time so that the restart follows at once.
  bool interrupted(const Keyboard& keyboard) const override {
    return !typed_.empty() || !keyboard.empty() || quit_ || stopRequested();
  }

  // The captures: files in the current folder, at the aspect asked for.
  bool saveShot(const Screen& screen, const std::string& file) override {
    return writeScreenPng(screen, file, aspect_) && writeScreenText(screen, file + ".txt");
  }
  PictureAspect recordingAspect() override { return aspect_; }
  std::string recordingFolder() override { return "."; }
  std::string recordingPath(const std::string& file) override { return file; }
  void recordingChanged(RecordingEvent, const std::string&) override { showTitle(); }

  void showTitle() {
    if (displayLost_) return;
    std::string title = program_invocation_short_name;
    if (presenter_.recording()) title += " - recording " + presenter_.recordingPath();
    picture_.setTitle(title);
  }

  // A closed window or a stop signal ends the program as its normal end
  // does, at the first pump after it.
  void endIfAsked() const {
    if (quit_ || stopRequested()) throw ProgramEnd{};
  }

  // A waiting program wakes for the cursor's next blink, too.
  int waitWake_ms() const {
    const int blink = presenter_.msUntilBlink();
    return blink < 0 ? kWaitWake_ms : std::min(blink, kWaitWake_ms);
  }

  void handleEvents() {
    lastEvents_ = Clock::now();
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        windowEvent(event.window.event);
        break;
      case SDL_TEXTINPUT:
        // The text of a key press whose repeat was not passed on.
        if (dropText_) {
          dropText_ = false;
          break;
        }
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          const auto key = static_cast<unsigned char>(*c);
          if (key >= 32 && key <= 126) typed_.push(key);
        }
        break;
      case SDL_KEYDOWN:
        if (passOn(event.key)) keyDown(event.key.keysym, event.key.repeat != 0);
        break;
      default:
        break;
    }
  }

  void windowEvent(std::uint8_t what) {
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE:
        quit_ = true;
        break;
      // The window's contents are gone or have a new size. The pointer
      // coming and going, focus and moves leave them as they are.
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        picture_.noteState();
        presenter_.redrawAll();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
        presenter_.redrawAll();
        break;
      default:
        break;
    }
  }

  // Whether a key press, or its repeat, reaches the program; a repeat that
  // does not takes its text with it.
  bool passOn(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    bool pass = true;
    if (key.repeat == 0) {
      repeatable_ = reading_ ? code : SDL_SCANCODE_UNKNOWN;
    } else if (!reading_ || code != repeatable_) {
      // Once seen outside a read, a held key stays quiet until let go.
      repeatable_ = SDL_SCANCODE_UNKNOWN;
      pass = false;
    }
    dropText_ = !pass;
    return pass;
  }

  void keyDown(const SDL_Keysym& key, bool repeat) {
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        if (!alt) {
          typed_.push(keys::kEnter);
        } else if (!repeat) {
          picture_.toggleFullScreen();
          presenter_.redrawAll();
        }
        break;
      case SDLK_BACKSPACE:
        typed_.push(keys::kBackspace);
        break;
      case SDLK_ESCAPE:
        typed_.push(keys::kEscape);
        break;
      case SDLK_c:
      case SDLK_PAUSE:  // Ctrl+Break
        if (ctrl) typed_.push(keys::kCtrlC);
        break;
      case SDLK_F12:
        if (repeat) break;
        if ((key.mod & KMOD_SHIFT) != 0) {
          presenter_.toggleRecording();
        } else if (const Screen* screen = presenter_.screen()) {
          if (const auto path = writeNumberedScreenPng(*screen, ".", aspect_)) {
            std::fprintf(stderr, "Saved %s\n", path->c_str());
          }
        }
        break;
      default:
        break;
    }
  }

  std::unique_ptr<StopWaker> waker_ = std::make_unique<StopWaker>();
  Presenter presenter_{*this};
  KeyScriptPlayer player_;
  PictureAspect aspect_;
  int framesPerSecond_;
  WindowPicture picture_;
  TypedKeys typed_;
  bool quit_ = false;
  bool displayLost_ = false;
  bool reading_ = false;  // the program is reading keys, not polling or drawing
  SDL_Scancode repeatable_ = SDL_SCANCODE_UNKNOWN;  // the held key whose repeats count
  bool dropText_ = false;
  Clock::time_point lastEvents_{};
};

// When the display goes away (its server ends), Xlib calls this and exits
// if it returns; one line of our own says what happened, a recording still
// running is written, and the status tells it apart. Xlib calls it in the
// program's own thread, not from a signal, so the recording can be written
// as at any other end.
int onDisplayLost(void*) {
  const char* name = program_invocation_short_name;
  const char tail[] = ": the display has gone away; ending.\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, name, std::strlen(name));
  written = write(STDERR_FILENO, tail, sizeof tail - 1);
  if (showingBackend != nullptr) showingBackend->displayLost();
  _exit(kDisplayLostStatus);
}

// SDL loads Xlib itself, so its handler is reached through the library SDL
// already has open.
void watchDisplayConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto* set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"))) {
    set(onDisplayLost);
  }
  dlclose(xlib);
}

}  // namespace

bool windowBackendBuilt() { return true; }

bool openWindowDisplay() {
  static const bool opened = [] {
    // Stop signals are ours to turn into a normal end; SDL would make them
    // a quit event only while its queue is being read. They are watched
    // before SDL starts, which takes a while, so an early one ends the
    // program as politely as a later one.
    watchStopSignals(true);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Keep a desktop compositor running while the viewer is shown.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The picture is drawn here and only changed parts are sent; a renderer
    // behind the window surface would send all of it every time.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!startDisplayVideo()) return false;
    watchDisplayConnection();
    return true;
  }();
  return opened;
}

std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script,
                                           PictureAspect aspect) {
  return makeWindowBackend(KeyScriptPlayer::stepsOf(std::move(script)), "(script)", aspect);
}

std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource script,
                                           std::string scriptName, PictureAspect aspect) {
  if (!openWindowDisplay()) return nullptr;
  return std::make_unique<WindowBackend>(std::move(script), std::move(scriptName), aspect);
}

}  // namespace sphera
