// The window backend (SDL2): shows the emulated screen in a resizable
// window at the 4:3 shape of the monitors of the time, and types the keys
// pressed in it.
//
// The screen is uploaded as RGB to a streaming texture, enlarged by whole
// multiples with nearest-pixel sampling into a target texture a little
// larger than the picture on the window, and that is smoothed down to the
// window: sharp pixels, even rows, no shimmer at odd sizes.
//
// Pacing: the viewer's playback has no timer of its own. It pastes one strip
// frame and then polls; the first poll after a paste presents the frame and
// sleeps until that frame's time is up (30 frames a second unless
// SPHERA_FPS says otherwise). All other polls only look at events.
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

#include "platform/backends/key_script_player.h"
#include "platform/backends/png_screenshot.h"
#include "platform/backends/png_writer.h"
#include "platform/backends/stop_request.h"
#include "platform/backends/window_keys.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace sphera {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kDefaultFramesPerSecond = 30;
constexpr int kMaxPrescale = 8;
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

int ceilDiv(int a, int b) { return (a + b - 1) / b; }

class WindowBackend : public Backend {
 public:
  explicit WindowBackend(std::vector<KeyScriptStep> script)
      : player_(std::move(script),
                [this](const std::string& file) {
                  if (screen_ != nullptr && writeScreenPng(*screen_, file)) {
                    writeScreenText(*screen_, file + ".txt");
                  }
                }),
        frameInterval_(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) /
                       framesPerSecond()) {}

  ~WindowBackend() override {
    closeWindow();
    SDL_Quit();
  }

  void attach(const Screen& screen) override { screen_ = &screen; }

  void modeChanged(const Screen& screen) override {
    screen_ = &screen;
    if (screen.mode() == ScreenMode::None) {
      closeWindow();
    } else {
      openWindow();
    }
  }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    endIfAsked();
    player_.play(keyboard, pump);
    switch (pump) {
      case Pump::Poll:
        if (screen_ != nullptr && screen_->pastes() != pacedPastes_) {
          pacedPastes_ = screen_->pastes();
          handleEvents();
          present();
          paceFrame();
        } else {
          const Clock::time_point now = Clock::now();
          if (now - lastEvents_ >= kEventInterval) handleEvents();
          if (now - lastPresent_ >= kPresentInterval) presentIfChanged();
        }
        break;
      case Pump::Read:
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

  void drawing() override {
    const Clock::time_point now = Clock::now();
    if (now - lastPresent_ < kPresentInterval) return;
    lastPresent_ = now;
    handleEvents();
    presentIfChanged();
  }

  void textOut(std::string_view) override {}

  void finish() override { closeWindow(); }

 private:
  // A closed window or a stop signal ends the program as its normal end
  // does, at the first pump after it.
  void endIfAsked() {
    if (quit_ || stopRequested()) throw ProgramEnd{};
  }

  void openWindow() {
    const int width = screen_->width();
    const int height = screen_->height();
    if (window_ == nullptr) {
      const std::string title = std::string(program_invocation_short_name);
      window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 kDefaultWidth, kDefaultHeight,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
      if (window_ == nullptr) {
        std::fprintf(stderr, "Cannot open a window: %s\n", SDL_GetError());
        fail(Fault::IllegalFunctionCall, Site::SetMode);
      }
      renderer_ = SDL_CreateRenderer(window_, -1, 0);
      if (renderer_ == nullptr) {
        std::fprintf(stderr, "Cannot draw in the window: %s\n", SDL_GetError());
        closeWindow();
        fail(Fault::IllegalFunctionCall, Site::SetMode);
      }
      SDL_SetWindowMinimumSize(window_, width / 2, width * 3 / 8);
    }
    destroyTextures();
    screenTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    if (screenTexture_ == nullptr) {
      std::fprintf(stderr, "Cannot make the screen's texture: %s\n", SDL_GetError());
      closeWindow();
      fail(Fault::IllegalFunctionCall, Site::SetMode);
    }
    SDL_SetTextureScaleMode(screenTexture_, SDL_ScaleModeNearest);
    const std::span<const std::uint32_t> palette = paletteOf(screen_->mode());
    colours_.fill(0);
    for (std::size_t i = 0; i < palette.size() && i < colours_.size(); ++i)
      colours_[i] = palette[i];
    uploadedChanges_ = screen_->changes() - 1;
    presentedChanges_ = uploadedChanges_;
    SDL_StartTextInput();
    present();
  }

  void closeWindow() {
    destroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void destroyTextures() {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    if (screenTexture_ != nullptr) SDL_DestroyTexture(screenTexture_);
    prescaled_ = nullptr;
    screenTexture_ = nullptr;
    prescaleX_ = 0;
    prescaleY_ = 0;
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
        needsRedraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        needsRedraw_ = true;
        uploadedChanges_ = screen_->changes() - 1;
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
    needsRedraw_ = true;
  }

  void presentIfChanged() {
    if (screen_ != nullptr && (needsRedraw_ || screen_->changes() != presentedChanges_)) present();
  }

  void present() {
    if (window_ == nullptr || screen_ == nullptr) return;
    lastPresent_ = Clock::now();
    presentedChanges_ = screen_->changes();
    needsRedraw_ = false;
    upload();

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // The largest 4:3 picture that fits, centred, black bars around it.
    SDL_Rect picture{0, 0, outputWidth, outputWidth * 3 / 4};
    if (picture.h > outputHeight) picture = {0, 0, outputHeight * 4 / 3, outputHeight};
    picture.x = (outputWidth - picture.w) / 2;
    picture.y = (outputHeight - picture.h) / 2;

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture.w > 0 && picture.h > 0) {
      SDL_Texture* prescaled = prescaledFor(picture.w, picture.h);
      if (prescaled != nullptr && SDL_SetRenderTarget(renderer_, prescaled) == 0) {
        SDL_RenderCopy(renderer_, screenTexture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, prescaled, nullptr, &picture);
      } else {
        SDL_RenderCopy(renderer_, screenTexture_, nullptr, &picture);
      }
    }
    SDL_RenderPresent(renderer_);
  }

  // Indexed pixels to RGB, straight into the texture, when they changed.
  void upload() {
    if (uploadedChanges_ == screen_->changes()) return;
    uploadedChanges_ = screen_->changes();
    void* memory = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(screenTexture_, nullptr, &memory, &pitch) != 0) return;
    const std::uint8_t* source = screen_->pixels().data();
    const int width = screen_->width();
    for (int y = 0; y < screen_->height(); ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory) + y * pitch);
      for (int x = 0; x < width; ++x) row[x] = colours_[source[x]];
      source += width;
    }
    SDL_UnlockTexture(screenTexture_);
  }

  // The target texture, whole multiples of the screen at least as large as
  // the picture; made again only when the window's size asks for others.
  SDL_Texture* prescaledFor(int pictureWidth, int pictureHeight) {
    if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
    const int scaleX = std::clamp(ceilDiv(pictureWidth, screen_->width()), 1, kMaxPrescale);
    const int scaleY = std::clamp(ceilDiv(pictureHeight, screen_->height()), 1, kMaxPrescale);
    if (prescaled_ != nullptr && scaleX == prescaleX_ && scaleY == prescaleY_) return prescaled_;
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                   screen_->width() * scaleX, screen_->height() * scaleY);
    if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
    prescaleX_ = scaleX;
    prescaleY_ = scaleY;
    return prescaled_;
  }

  // Sleeps until the strip frame just shown has had its time; a key ends
  // the sleep early so the restart follows at once.
  void paceFrame() {
    const Clock::time_point now = Clock::now();
    deadline_ += frameInterval_;
    // Far behind (the first frame, a slow present, a dragged window):
    // start the schedule again rather than rush frames to catch up.
    if (deadline_ < now - frameInterval_ || deadline_ > now + frameInterval_) deadline_ = now;
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::microseconds>(deadline_ - Clock::now());
      if (left.count() <= 0 || !typed_.empty() || quit_ || stopRequested()) break;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>((left.count() + 999) / 1000)) == 1) {
        handle(event);
      }
    }
    if (needsRedraw_) presentIfChanged();
  }

  const Screen* screen_ = nullptr;
  KeyScriptPlayer player_;
  TypedKeys typed_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screenTexture_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int prescaleX_ = 0;
  int prescaleY_ = 0;
  std::array<std::uint32_t, 256> colours_{};
  std::uint64_t uploadedChanges_ = 0;
  std::uint64_t presentedChanges_ = 0;
  std::uint64_t pacedPastes_ = 0;
  bool needsRedraw_ = false;
  bool quit_ = false;
  Clock::duration frameInterval_;
  Clock::time_point deadline_{};
  Clock::time_point lastPresent_{};
  Clock::time_point lastEvents_{};
};

}  // namespace

std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script) {
  // Stop signals are ours to turn into a normal end; SDL would make them a
  // quit event only while its queue is being read.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Keep a desktop compositor running while the viewer is shown.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  watchStopSignals(true);
  return std::make_unique<WindowBackend>(std::move(script));
}

}  // namespace sphera
