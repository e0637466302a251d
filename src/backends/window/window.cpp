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
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backends/common/key_script_player.h"
#include "backends/common/settings.h"
#include "backends/presenter/blinking_cursor.h"
#include "backends/window/sizing.h"
#include "backends/window/window_display.h"
#include "backends/window/window_keys.h"
#include "capture/png_screenshot.h"
#include "capture/png_writer.h"
#include "capture/scaler.h"
#include "capture/screen_recording.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

using Clock = std::chrono::steady_clock;

// What the window opens at where the desktop has room: three times the
// four-colour screen's width, twice the sixteen-colour one's.
constexpr int kPreferredWidth4 = 960;
constexpr int kPreferredWidth16 = 1280;
// The exit status when the display goes away under the program.
constexpr int kDisplayLostStatus = 3;
// Progress while drawing, and a screen changed by anything but the strip,
// is shown at most this often.
constexpr auto kPresentInterval = std::chrono::milliseconds(16);
// Polls between strip frames look at the event queue at most this often.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
// A program waiting for a key wakes this often to notice a stop signal.
constexpr int kWaitWake_ms = 100;

// Turns a stop signal into an SDL event, so a wait for events ends at once
// rather than at its next timeout: the signal handler writes to a pipe, and
// this thread, woken by that, pushes the event.
class StopWaker {
 public:
  StopWaker() {
    if (pipe2(fds_.data(), O_CLOEXEC) != 0) return;
    fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
    wakeOnStop(fds_[1]);
  }
  StopWaker(const StopWaker&) = delete;
  StopWaker& operator=(const StopWaker&) = delete;
  ~StopWaker() {
    wakeOnStop(-1);
    if (thread_.joinable()) {
      closing_ = true;
      const char byte = 0;
      [[maybe_unused]] const ssize_t written = write(fds_[1], &byte, 1);
      thread_.join();
    }
    for (int fd : fds_) {
      if (fd >= 0) close(fd);
    }
  }

 private:
  void run() {
    char byte = 0;
    while (read(fds_[0], &byte, 1) == 1 && !closing_) {
      SDL_Event event{};
      event.type = SDL_USEREVENT;
      SDL_PushEvent(&event);
    }
  }

  std::array<int, 2> fds_{-1, -1};
  std::atomic<bool> closing_{false};
  std::thread thread_;
};

class WindowBackend : public Backend {
 public:
  WindowBackend(KeyScriptPlayer::StepSource script, std::string scriptName, PictureAspect aspect)
      : player_(std::move(script), std::move(scriptName),
                [this](const KeyScriptStep& step) { carryOut(step); }),
        aspect_(aspect),
        frameInterval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                       framesPerSecondSetting()) {}

  ~WindowBackend() override {
    stopRecording();
    waker_.reset();
    closeWindow();
    SDL_Quit();
  }

  void attach(const Screen& screen) override { screen_ = &screen; }

  void modeChanged() override {
    if (screen_->mode() == ScreenMode::None) {
      closeWindow();
    } else {
      openWindow();
    }
  }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    reading_ = pump != Pump::Poll;
    endIfAsked();
    player_.play(keyboard, pump);
    // A script that failed part way ends the program once the keys before
    // the fault are used, rather than leave a demonstration half played.
    if (player_.failed()) {
      setStatus(exit_status::kUnusableSettings);
      if (keyboard.empty()) throw ProgramEnd{};
    }
    switch (pump) {
      case Pump::Poll:
        if (screen_ != nullptr && screen_->pastes() != pacedPastes_) {
          const Clock::time_point pasted = Clock::now();
          pacedPastes_ = screen_->pastes();
          handleEvents();
          present();
          paceFrame(pasted, keyboard);
        } else {
          const Clock::time_point now = Clock::now();
          if (now - lastEvents_ >= kEventInterval) handleEvents();
          if (now - lastPresent_ >= kPresentInterval) presentIfChanged();
        }
        break;
      case Pump::Read:
        // Reading a key means the playback, if any, is over: the next one
        // starts a schedule of its own.
        deadline_ = {};
        handleEvents();
        presentIfChanged();
        break;
      case Pump::Wait:
        presentIfChanged();
        showCursor();
        if (typed_.empty()) {
          SDL_Event event;
          if (SDL_WaitEventTimeout(&event, waitWake_ms()) == 1) handle(event);
          handleEvents();
        }
        presentIfChanged();
        showCursor();
        break;
    }
    typed_.moveInto(keyboard);
    endIfAsked();
  }

  void showProgress() override {
    reading_ = false;
    const Clock::time_point now = Clock::now();
    if (now - lastPresent_ < kPresentInterval) return;
    lastPresent_ = now;
    handleEvents();
    presentIfChanged();
  }

  void textOut(std::string_view) override {}

  void finish() override {
    stopRecording();
    closeWindow();
  }

  int exitStatus() const override { return status_; }

 private:
  void carryOut(const KeyScriptStep& step) {
    switch (step.kind) {
      case KeyScriptStep::Kind::Shot:
        if (screen_ == nullptr) break;
        if (!writeScreenPng(*screen_, step.file, aspect_) ||
            !writeScreenText(*screen_, step.file + ".txt")) {
          setStatus(exit_status::kOutputFailed);
        }
        break;
      case KeyScriptStep::Kind::Record:
        stopRecording();
        if (screen_ == nullptr || !recording_.start(*screen_, step.file, aspect_)) {
          setStatus(exit_status::kOutputFailed);
        } else {
          scriptRecording_ = true;
        }
        showTitle();
        break;
      case KeyScriptStep::Kind::Stop:
        stopRecording();
        break;
      case KeyScriptStep::Kind::Key:
      case KeyScriptStep::Kind::Wait:
        break;
    }
  }

  void toggleRecording() {
    if (recording_.active()) {
      stopRecording();
    } else if (screen_ != nullptr) {
      recording_.startNumbered(*screen_, aspect_);
      showTitle();
    }
  }

  void stopRecording() {
    if (!recording_.active()) return;
    // A file the script asked for fails the session when it cannot be
    // written; one started at the keyboard was the user's to watch for.
    if (!recording_.stop() && scriptRecording_) setStatus(exit_status::kOutputFailed);
    scriptRecording_ = false;
    showTitle();
  }

  // The session ends with at least this status.
  void setStatus(int status) {
    if (status_ == 0) status_ = status;
  }

  void showTitle() {
    if (window_ == nullptr) return;
    std::string title = program_invocation_short_name;
    if (recording_.active()) title += " - recording " + recording_.path();
    SDL_SetWindowTitle(window_, title.c_str());
  }

  // A closed window or a stop signal ends the program as its normal end
  // does, at the first pump after it.
  void endIfAsked() {
    if (quit_ || stopRequested()) throw ProgramEnd{};
  }

  void openWindow() {
    if (window_ == nullptr) {
      createWindow();
      showTitle();
    }
    const std::span<const std::uint32_t> palette = paletteOf(screen_->mode());
    colours_.fill(0);
    for (std::size_t i = 0; i < palette.size() && i < colours_.size(); ++i)
      colours_[i] = palette[i];
    shown_.assign(screen_->pixels().size(), 0);
    fullRedraw_ = true;
    SDL_StartTextInput();
    present();
  }

  void createWindow() {
    const int screenWidth = screen_->width();
    const int preferred = screenWidth <= 320 ? kPreferredWidth4 : kPreferredWidth16;
    SDL_Rect usable{0, 0, preferred, preferred * 3 / 4 + 100};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize size = openingWindow(screenWidth, preferred, usable.w, usable.h);
    const WindowPlace place = openingPlace(size, usable.x, usable.y, usable.w, usable.h);
    const std::string title = std::string(program_invocation_short_name);
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, size.width, size.height,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
      std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
      fail(Fault::IllegalFunctionCall, Site::SetMode);
    }
    const WindowSize smallest = smallestWindow(screenWidth);
    SDL_SetWindowMinimumSize(window_, smallest.width, smallest.height);
    SDL_SetWindowMaximumSize(window_, kLargestWindowSide, kLargestWindowSide);
  }

  void closeWindow() {
    if (frame_ != nullptr) SDL_FreeSurface(frame_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    frame_ = nullptr;
    window_ = nullptr;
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
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        fullRedraw_ = true;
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
        if (alt) {
          if (!repeat) toggleFullScreen();
        } else {
          typed_.push(keys::kEnter);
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
          toggleRecording();
        } else if (screen_ != nullptr) {
          if (const auto path = writeNumberedScreenPng(*screen_, ".", aspect_)) {
            std::fprintf(stderr, "Saved %s\n", path->c_str());
          }
        }
        break;
      default:
        break;
    }
  }

  // Goes by what the window is, not by what SDL last asked for: a window
  // manager can put the window into full screen, or take it out, without
  // SDL knowing. SDL ignores a request for the state it believes in, so it
  // is first told the state the window is really in.
  void toggleFullScreen() {
    if (window_ == nullptr) return;
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool believed = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (coversItsDisplay()) {
      if (!believed) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      SDL_SetWindowFullscreen(window_, 0);
      if (restoreMaximised_) SDL_MaximizeWindow(window_);
    } else {
      restoreMaximised_ = (flags & SDL_WINDOW_MAXIMIZED) != 0;
      if (believed) SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullRedraw_ = true;
  }

  // A full-screen window covers its display exactly; a maximised one leaves
  // room for panels and its own title bar.
  bool coversItsDisplay() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{};
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return false;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return x == bounds.x && y == bounds.y && w == bounds.w && h == bounds.h;
  }

  // The window's surface, when it is safe to draw into: SDL sizes it in a
  // 32-bit int, so beyond the largest side its buffer may be smaller than
  // its width and height say. A window made that large (the window manager
  // or another program may ignore the maximum) is asked back within it and
  // not drawn until then.
  SDL_Surface* drawableSurface() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (w > kLargestWindowSide || h > kLargestWindowSide) {
      SDL_SetWindowSize(window_, std::min(w, kLargestWindowSide), std::min(h, kLargestWindowSide));
      return nullptr;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || surface->w != w || surface->h != h ||
        surface->format->BytesPerPixel != 4 || surface->pitch < w * 4) {
      return nullptr;
    }
    return surface;
  }

  void presentIfChanged() {
    if (screen_ != nullptr && (fullRedraw_ || screen_->changes() != presentedChanges_)) present();
  }

  void present() {
    if (window_ == nullptr || screen_ == nullptr) return;
    lastPresent_ = Clock::now();
    recording_.frame(*screen_);
    presentedChanges_ = screen_->changes();
    SDL_Surface* surface = drawableSurface();
    if (surface == nullptr) return;
    if (frame_ == nullptr || frame_->w != surface->w || frame_->h != surface->h) {
      resizeFrame(surface->w, surface->h);
      if (frame_ == nullptr) return;
    }

    const std::span<const std::uint8_t> pixels = screen_->pixels();
    const PixelRect changed = fullRedraw_ ? PixelRect{0, 0, screen_->width(), screen_->height()}
                                          : changedArea(shown_, pixels, screen_->width());
    if (changed.empty()) return;
    PixelRect area = scaler_.pictureArea(changed);
    auto* origin = static_cast<std::uint32_t*>(frame_->pixels) +
                   static_cast<std::ptrdiff_t>(picture_.y) * (frame_->pitch / 4) + picture_.x;
    scaler_.render(pixels, colours_, area, origin, frame_->pitch / 4);
    for (int y = changed.y; y < changed.y + changed.height; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * screen_->width();
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row + changed.x), changed.width,
                  shown_.begin() + static_cast<std::ptrdiff_t>(row + changed.x));
    }

    SDL_Rect sent{picture_.x + area.x, picture_.y + area.y, area.width, area.height};
    if (fullRedraw_) sent = {0, 0, frame_->w, frame_->h};
    fullRedraw_ = false;
    SDL_Rect target = sent;
    SDL_BlitSurface(frame_, &sent, surface, &target);
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
    // What was just sent may have covered the cursor, or the cursor may
    // have gone with the typing.
    showCursor(true);
  }

  // A waiting program wakes for the cursor's next blink, too.
  int waitWake_ms() const {
    const int blink = cursor_.msUntilBlink(Clock::now());
    return blink < 0 ? kWaitWake_ms : std::min(blink, kWaitWake_ms);
  }

  // Draws the cursor over the window's picture, or takes it away, when that
  // changed (or the picture under it was just sent again: `redrawn`).
  void showCursor(bool redrawn = false) {
    if (window_ == nullptr || screen_ == nullptr || frame_ == nullptr) return;
    if (!cursor_.follow(screen_->cursor(), Clock::now()) && !redrawn) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (cursorDrawn_) {
      SDL_Rect erased = *cursorDrawn_;
      SDL_BlitSurface(frame_, &erased, surface, &erased);
      SDL_UpdateWindowSurfaceRects(window_, &*cursorDrawn_, 1);
      cursorDrawn_.reset();
    }
    if (!cursor_.lit()) return;
    const PixelRect area = scaler_.pictureArea(cursor_.area(screen_->geometry()));
    SDL_Rect drawn{picture_.x + area.x, picture_.y + area.y, area.width, area.height};
    const std::uint32_t ink = colours_[static_cast<std::size_t>(screen_->highestColour())];
    SDL_FillRect(surface, &drawn,
                 SDL_MapRGB(surface->format, (ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF));
    SDL_UpdateWindowSurfaceRects(window_, &drawn, 1);
    cursorDrawn_ = drawn;
  }

  // A frame the size of the window, black around the largest 4:3 picture
  // that fits, centred.
  void resizeFrame(int width, int height) {
    if (frame_ != nullptr) SDL_FreeSurface(frame_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (frame_ == nullptr) return;
    SDL_FillRect(frame_, nullptr, 0);
    picture_ = {0, 0, width, width * 3 / 4};
    if (picture_.height > height) picture_ = {0, 0, height * 4 / 3, height};
    picture_.x = (width - picture_.width) / 2;
    picture_.y = (height - picture_.height) / 2;
    scaler_.configure(screen_->width(), screen_->height(), std::max(picture_.width, 1),
                      std::max(picture_.height, 1));
    fullRedraw_ = true;
  }

  // Sleeps until the strip frame just shown has had its time; a key, typed
  // now or already waiting in the buffer, ends the sleep early so the
  // restart follows at once.
  void paceFrame(Clock::time_point pasted, const Keyboard& keyboard) {
    const Clock::time_point now = Clock::now();
    deadline_ += frameInterval_;
    // A playback's first frame, or far behind (a slow present, a dragged
    // window): start the schedule again from this frame, which gets its
    // full time from its paste, rather than rush frames to catch up.
    if (deadline_ < now - frameInterval_ || deadline_ > now + frameInterval_) {
      deadline_ = pasted + frameInterval_;
    }
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
      if (left.count() <= 0 || !typed_.empty() || !keyboard.empty() || quit_ || stopRequested()) {
        break;
      }
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>((left.count() + 999) / 1000)) == 1) {
        handle(event);
      }
    }
    if (fullRedraw_) presentIfChanged();
  }

  std::unique_ptr<StopWaker> waker_ = std::make_unique<StopWaker>();
  const Screen* screen_ = nullptr;
  KeyScriptPlayer player_;
  PictureAspect aspect_;
  LiveRecording recording_;
  TypedKeys typed_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the whole window's picture, kept between presents
  PixelRect picture_;             // where the screen lies in it
  SharpScaler scaler_;
  BlinkingCursor cursor_;
  std::optional<SDL_Rect> cursorDrawn_;  // where the window shows the cursor now
  std::vector<std::uint8_t> shown_;      // the screen as last presented
  std::array<std::uint32_t, 256> colours_{};
  std::uint64_t presentedChanges_ = 0;
  std::uint64_t pacedPastes_ = 0;
  bool fullRedraw_ = true;
  bool quit_ = false;
  bool reading_ = false;  // the program is reading keys, not polling or drawing
  SDL_Scancode repeatable_ = SDL_SCANCODE_UNKNOWN;  // the held key whose repeats count
  bool dropText_ = false;
  bool restoreMaximised_ = false;
  bool scriptRecording_ = false;  // the recording running was started by the script
  int status_ = 0;
  Clock::duration frameInterval_;
  Clock::time_point deadline_{};
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvents_{};
};

// When the display goes away (its server ends), Xlib calls this and exits;
// one line of our own says what happened, and the status tells it apart.
int onDisplayLost(void*) {
  const char* name = program_invocation_short_name;
  const char tail[] = ": the display has gone away; ending.\n";
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, name, std::strlen(name));
  written = write(STDERR_FILENO, tail, sizeof tail - 1);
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
