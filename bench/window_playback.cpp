// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The strip playback in a real window, measured from inside the program.
//
// The viewer runs as the program does (same driver, same window backend),
// in the current folder, on a backend that forwards every call to the window
// and notes the time of each strip frame: the first poll after a paste,
// where the window presents the frame and waits out its time. A key script
// picks the first molecule at a tilt of 30 degrees for every viewing.
//
// The first viewing plays a long run of frames for the frame times and the
// processor time. Each later viewing plays a few frames and ends with a key,
// so the time from a key to the playback's return is seen: by turns a key
// typed into the window while it waits out a frame (sent as the window
// system would, from another thread) and a key already in the buffer when a
// frame is shown (as a key script or a quick typist leaves it). After the
// last viewing the program waits at the menu, and its processor time there
// is measured too. Figures are printed, never judged: this is a benchmark.
//
// Usage: window_playback 4|16 [long run frames] [viewings] [menu seconds]
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/common/key_script.h"
#include "backends/window/window.h"
#include "platform/backend.h"
#include "platform/failure.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/screen.h"
#include "viewer/driver.h"
#include "viewer/profile.h"

namespace {

using sphera::Backend;
using sphera::Keyboard;
using sphera::Screen;
using Clock = std::chrono::steady_clock;

constexpr int kShortRunFrames = 12;
constexpr std::uint8_t kRestartKey = 'x';

struct Settings {
  int longRunFrames = 300;
  int viewings = 9;
  double menuSeconds = 2.0;
};

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Sample {
  Clock::time_point when;
  double processor = 0;
  static Sample now() { return {Clock::now(), processorSeconds()}; }
};

double busyPercent(const Sample& from, const Sample& to) {
  const double wall = std::chrono::duration<double>(to.when - from.when).count();
  return wall > 0 ? 100.0 * (to.processor - from.processor) / wall : 0.0;
}

// What the harness saw, for the report.
struct Findings {
  std::vector<Clock::time_point> longRunFrames;  // when each frame of the first viewing came
  Sample longRunStart, longRunEnd;
  std::vector<double> firstFrameShown_ms;  // each viewing's first frame, until the second came
  std::vector<double> windowKey_ms;        // key typed into the window until the return
  std::vector<double> bufferedKey_ms;      // key in the buffer at a frame until the return
  std::optional<Sample> menuStart, menuEnd;
};

// Forwards everything to the window and watches the playback go by.
class TimingBackend : public Backend {
 public:
  TimingBackend(Backend& window, const Settings& settings, Findings& findings)
      : window_(window), settings_(settings), findings_(findings) {}

  ~TimingBackend() override {
    if (typist_.joinable()) typist_.join();
  }

  void attach(const Screen& screen) override {
    screen_ = &screen;
    window_.attach(screen);
  }
  void modeChanged() override { window_.modeChanged(); }
  void showProgress() override { window_.showProgress(); }
  void textOut(std::string_view text) override { window_.textOut(text); }
  void finish() override { window_.finish(); }

  void pumpKeys(Keyboard& keyboard, Pump pump) override {
    if (pump == Pump::Poll && screen_->pastes() != pastes_) {
      pastes_ = screen_->pastes();
      stripFrame(keyboard);
    }
    if (pump == Pump::Wait && viewing_ == settings_.viewings) atTheMenu();
    window_.pumpKeys(keyboard, pump);
    if (pump == Pump::Poll && frames_ > 0 && !keyboard.empty()) playbackEnds();
  }

 private:
  void stripFrame(Keyboard& keyboard) {
    const Clock::time_point now = Clock::now();
    ++frames_;
    if (frames_ == 2) findings_.firstFrameShown_ms.push_back(millisecondsBetween(lastFrame_, now));
    lastFrame_ = now;
    const bool longRun = viewing_ == 0;
    if (longRun) {
      if (frames_ == 1) findings_.longRunStart = Sample::now();
      if (frames_ <= settings_.longRunFrames + 1) findings_.longRunFrames.push_back(now);
      if (frames_ == settings_.longRunFrames + 1) findings_.longRunEnd = Sample::now();
    }
    const int runFrames = longRun ? settings_.longRunFrames + 1 : kShortRunFrames;
    if (frames_ != runFrames) return;
    if (viewing_ % 2 == 0) {
      typeIntoWindowSoon();
    } else {
      keyAvailable_ = Clock::now().time_since_epoch().count();
      keyTypedIntoWindow_ = false;
      keyboard.push(kRestartKey);
    }
  }

  // A key comes from the window system at some moment within the frame.
  void typeIntoWindowSoon() {
    keyTypedIntoWindow_ = true;
    const auto frame = std::chrono::microseconds(1000000 / framesPerSecond());
    const auto delay = frame * ((viewing_ * 37 % 100) / 100.0);
    typist_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      event.text.text[0] = static_cast<char>(kRestartKey);
      keyAvailable_ = Clock::now().time_since_epoch().count();
      SDL_PushEvent(&event);
    });
  }

  void playbackEnds() {
    const Clock::time_point now = Clock::now();
    if (typist_.joinable()) typist_.join();
    const Clock::time_point available{Clock::duration(keyAvailable_.load())};
    (keyTypedIntoWindow_ ? findings_.windowKey_ms : findings_.bufferedKey_ms)
        .push_back(millisecondsBetween(available, now));
    frames_ = 0;
    ++viewing_;
  }

  void atTheMenu() {
    if (!findings_.menuStart) findings_.menuStart = Sample::now();
    const Sample now = Sample::now();
    if (std::chrono::duration<double>(now.when - findings_.menuStart->when).count() >=
        settings_.menuSeconds) {
      findings_.menuEnd = now;
      throw sphera::ProgramEnd{};
    }
  }

  static int framesPerSecond() {
    const char* setting = std::getenv("SPHERA_FPS");
    const int value = setting != nullptr ? std::atoi(setting) : 0;
    return value >= 1 && value <= 240 ? value : 30;
  }

  Backend& window_;
  const Settings& settings_;
  Findings& findings_;
  const Screen* screen_ = nullptr;
  std::uint64_t pastes_ = 0;
  int viewing_ = 0;
  int frames_ = 0;  // strip frames of this viewing's playback so far
  Clock::time_point lastFrame_;
  std::thread typist_;
  std::atomic<Clock::rep> keyAvailable_{0};
  bool keyTypedIntoWindow_ = false;
};

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(std::lround(fraction * (values.size() - 1)));
  return values[at];
}

double mean(const std::vector<double>& values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / values.size();
}

void printKeys(const char* what, const std::vector<double>& ms) {
  const double worst = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
  std::printf("  %-32s mean %6.2f  max %6.2f  (%zu keys)\n", what, mean(ms), worst, ms.size());
}

void report(const sphera::DisplayProfile& profile, const Findings& found,
            const Settings& settings) {
  std::vector<double> intervals;
  for (std::size_t i = 1; i < found.longRunFrames.size(); ++i) {
    intervals.push_back(millisecondsBetween(found.longRunFrames[i - 1], found.longRunFrames[i]));
  }
  const double frame_ms = mean(intervals);
  const auto count = [&](auto test) {
    return std::count_if(intervals.begin(), intervals.end(), test);
  };
  double spread = 0;
  for (const double v : intervals) spread += (v - frame_ms) * (v - frame_ms);
  spread = intervals.empty() ? 0 : std::sqrt(spread / intervals.size());

  std::printf("%s in a window: %zu strip frames timed\n", profile.moduleName, intervals.size());
  std::printf("  %-32s %6.2f\n", "strip frames a second", frame_ms > 0 ? 1000.0 / frame_ms : 0);
  std::printf("  %-32s mean %6.2f  p50 %6.2f  p95 %6.2f  max %6.2f  min %6.2f  sd %5.2f\n",
              "frame interval, ms", frame_ms, percentile(intervals, 0.5),
              percentile(intervals, 0.95), percentile(intervals, 1.0), percentile(intervals, 0.0),
              spread);
  std::printf("  %-32s %ld under half a frame, %ld over one and a half\n", "bursts and stalls",
              static_cast<long>(count([&](double v) { return v < frame_ms / 2; })),
              static_cast<long>(count([&](double v) { return v > frame_ms * 1.5; })));
  std::printf("  %-32s mean %6.2f  min %6.2f  (%zu viewings)\n", "first frame shown, ms",
              mean(found.firstFrameShown_ms), percentile(found.firstFrameShown_ms, 0.0),
              found.firstFrameShown_ms.size());
  std::printf("  %-32s %6.2f %% of one core\n", "processor during the playback",
              busyPercent(found.longRunStart, found.longRunEnd));
  std::printf("  %-32s %6.2f %% of one core over %.1f s\n", "processor waiting at the menu",
              busyPercent(*found.menuStart, *found.menuEnd),
              std::chrono::duration<double>(found.menuEnd->when - found.menuStart->when).count());
  printKeys("key typed in the window, ms", found.windowKey_ms);
  printKeys("key waiting in the buffer, ms", found.bufferedKey_ms);
  if (static_cast<int>(found.windowKey_ms.size() + found.bufferedKey_ms.size()) !=
      settings.viewings) {
    std::printf("  (not every viewing ended with a measured key)\n");
  }
}

int wholeArgument(const char* text, int fallback) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return *end == '\0' && value > 0 && value < 1000000 ? static_cast<int>(value) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : "";
  if (program != "4" && program != "16") {
    std::fprintf(stderr, "Usage: %s 4|16 [long run frames] [viewings] [menu seconds]\n", argv[0]);
    return 2;
  }
  const sphera::DisplayProfile& profile =
      program == "4" ? sphera::kSphera4Profile : sphera::kSphera16Profile;
  Settings settings;
  if (argc > 2) settings.longRunFrames = wholeArgument(argv[2], settings.longRunFrames);
  if (argc > 3) settings.viewings = wholeArgument(argv[3], settings.viewings);
  if (argc > 4) settings.menuSeconds = wholeArgument(argv[4], 2);

  // Each viewing: the first molecule, a tilt of 30, and a playback held
  // until the harness sends its key (the wait is never used up).
  std::string keys;
  for (int i = 0; i < settings.viewings; ++i) keys += "1\n30\n{wait 1000000000}";
  std::unique_ptr<Backend> window = sphera::makeWindowBackend(sphera::parseKeyScript(keys));
  if (!window) {
    std::fprintf(stderr, "No display can be reached for a window.\n");
    return 2;
  }

  Findings findings;
  TimingBackend timing(*window, settings, findings);
  {
    sphera::Machine machine(timing);
    sphera::runOnMachine(profile.moduleName, machine,
                         [&profile](sphera::Machine& m) { sphera::runViewer(m, profile); });
  }
  if (findings.longRunFrames.size() < 2 || !findings.menuEnd) {
    std::fprintf(stderr, "The viewer did not reach the playback and the menu as expected.\n");
    return 1;
  }
  report(profile, findings, settings);
  return 0;
}
