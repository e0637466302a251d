// The window backend (SDL2): shows the emulated screen in a resizable
// window at the 4:3 shape of the monitors of the time, and types the keys
// pressed in it.
//
// The picture is drawn by the processor into the window's own surface, and
// only the part that changed since the last present is drawn and sent: a
// strip frame touches a small band of the screen, so playback stays cheap
// with or without a graphics card.
//
// Pacing: the viewer's playback has no timer of its own. It pastes one strip
// frame and then polls; the first poll after a paste presents the frame and
// sleeps until that frame's time is up (30 frames a second unless
// SPHERA_FPS says otherwise). All other polls only look at events. Each
// playback starts its own schedule, so its first frame gets a full frame's
// time too.
#include "platform/backends/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/key_script_player.h"
#include "platform/backends/png_screenshot.h"
#include "platform/backends/png_writer.h"
#include "platform/backends/scaler.h"
#include "platform/backends/window_keys.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kDefaultFramesPerSecond = 30;
// Progress while drawing, and a screen changed by anything but the strip,
// is shown at most this often.
constexpr auto kPresentInterval = std::chrono::milliseconds(16);
// Polls between strip frames look at the event queue at most this often.
constexpr auto kEventInterval = std::chrono::milliseconds(4);
// A program waiting for a key wakes this often to notice a stop signal.
constexpr int kWaitWake_ms = 100;

int framesPerSecond() {
  const char* setting = std::getenv("SPHERA_FPS");
  if (setting == nullptr || *setting == '\0') return kDefaultFramesPerSecond;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  if (*end != '\0' || value < 1 || value > 240) {
    std::fprintf(stderr, "SPHERA_FPS must be a whole number from 1 to 240; using %d\n",
                 kDefaultFramesPerSecond);
    return kDefaultFramesPerSecond;
  }
  return static_cast<int>(value);
}

class WindowBackend : public Backend {
 public:
  WindowBackend(KeyScriptPlayer::StepSource script, std::string scriptName)
      : player_(
            std::move(script), std::move(scriptName),
            [this](const std::string& file) {
              if (screen_ == nullptr) return;
              if (!writeScreenPng(*screen_, file) || !writeScreenText(*screen_, file + ".txt")) {
                status_ = exit_status::kOutputFailed;
              }
            }),
        frameInterval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                       framesPerSecond()) {}

  ~WindowBackend() override {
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
    endIfAsked();
    player_.play(keyboard, pump);
    // A script that failed part way ends the program once the keys before
    // the fault are used, rather than leave a demonstration half played.
    if (player_.failed()) {
      status_ = exit_status::kUnusableSettings;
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
        if (typed_.empty()) {
          SDL_Event event;
          if (SDL_WaitEventTimeout(&event, kWaitWake_ms) == 1) handle(event);
          handleEvents();
        }
        presentIfChanged();
        break;
    }
    typed_.moveInto(keyboard);
    endIfAsked();
  }

  void showProgress() override {
    const Clock::time_point now = Clock::now();
    if (now - lastPresent_ < kPresentInterval) return;
    lastPresent_ = now;
    handleEvents();
    presentIfChanged();
  }

  void textOut(std::string_view) override {}

  void finish() override { closeWindow(); }

  int exitStatus() const override { return status_; }

 private:
  // A closed window or a stop signal ends the program as its normal end
  // does, at the first pump after it.
  void endIfAsked() {
    if (quit_ || stopRequested()) throw ProgramEnd{};
  }

  void openWindow() {
    if (window_ == nullptr) {
      const std::string title = std::string(program_invocation_short_name);
      window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kDefaultWidth, kDefaultHeight, SDL_WINDOW_RESIZABLE);
      if (window_ == nullptr) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        fail(Fault::IllegalFunctionCall, Site::SetMode);
      }
      SDL_SetWindowMinimumSize(window_, 320, 240);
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
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // Uncovered, resized, restored: the window's contents are gone.
        fullRedraw_ = true;
        break;
      case SDL_TEXTINPUT:
        for (const char* c = event.text.text; *c != '\0'; ++c) {
          const auto key = static_cast<unsigned char>(*c);
          if (key >= 32 && key <= 126) typed_.push(key);
        }
        break;
      case SDL_KEYDOWN:
        keyDown(event.key.keysym);
        break;
      default:
        break;
    }
  }

  void keyDown(const SDL_Keysym& key) {
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    switch (key.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        if (alt) {
          toggleFullScreen();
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
        if (screen_ != nullptr) {
          if (const auto path = writeNumberedScreenPng(*screen_)) {
            std::fprintf(stderr, "Saved %s\n", path->c_str());
          }
        }
        break;
      default:
        break;
    }
  }

  void toggleFullScreen() {
    if (window_ == nullptr) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullRedraw_ = true;
  }

  void presentIfChanged() {
    if (screen_ != nullptr && (fullRedraw_ || screen_->changes() != presentedChanges_)) present();
  }

  void present() {
    if (window_ == nullptr || screen_ == nullptr) return;
    lastPresent_ = Clock::now();
    presentedChanges_ = screen_->changes();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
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

  const Screen* screen_ = nullptr;
  KeyScriptPlayer player_;
  TypedKeys typed_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the whole window's picture, kept between presents
  PixelRect picture_;             // where the screen lies in it
  SharpScaler scaler_;
  std::vector<std::uint8_t> shown_;  // the screen as last presented
  std::array<std::uint32_t, 256> colours_{};
  std::uint64_t presentedChanges_ = 0;
  std::uint64_t pacedPastes_ = 0;
  bool fullRedraw_ = true;
  bool quit_ = false;
  int status_ = 0;
  Clock::duration frameInterval_;
  Clock::time_point deadline_{};
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvents_{};
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script) {
  return makeWindowBackend(KeyScriptPlayer::stepsOf(std::move(script)), "(script)");
}

std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource script,
                                           std::string scriptName) {
  // Stop signals are ours to turn into a normal end; SDL would make them a
  // quit event only while its queue is being read.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Keep a desktop compositor running while the viewer is shown.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The picture is drawn here and only changed parts are sent; a renderer
  // behind the window surface would send all of it every time.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  watchStopSignals(true);
  return std::make_unique<WindowBackend>(std::move(script), std::move(scriptName));
}

}  // namespace sphera
