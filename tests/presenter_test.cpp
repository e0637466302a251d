// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What the window and the page share, against a host of pretend time and an
// in-memory picture: the pace of strip frames, the part of the picture
// drawn again, the cursor's blink, a resize, and the captures.
#include "backends/presenter/presenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "test_support.h"

namespace sphera {
namespace {

using Clock = PresenterHost::Clock;
using std::chrono::milliseconds;

class FakeHost : public PresenterHost {
 public:
  struct Sent {
    PixelRect area;
    bool whole;
  };

  // The picture: rows a little longer than the picture, so that a present
  // that ignores the pitch shows.
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  bool showing() const override { return true; }
  std::optional<PictureTarget> target() override {
    const bool renewed = buffer_.size() != static_cast<std::size_t>(pitch()) * height_;
    if (renewed) buffer_.assign(static_cast<std::size_t>(pitch()) * height_, 0);
    return PictureTarget{buffer_.data(), pitch(), width_, height_, renewed};
  }
  bool resized(int width, int height) const override {
    return width != width_ || height != height_;
  }
  void send(const PixelRect& area, bool whole) override { sent.push_back({area, whole}); }
  void showCursor(const std::optional<PixelRect>& area, std::uint32_t) override {
    cursor.push_back(area);
  }

  // Time: sleeping moves the clock on, to the key's moment if one is typed
  // before the sleep would end.
  Clock::time_point now() const override { return now_; }
  int framesPerSecond() override { return fps; }
  void sleepFor(Clock::duration left, Keyboard& keyboard) override {
    ++sleeps;
    if (keyAt && *keyAt <= now_ + left) {
      now_ = std::max(now_, *keyAt);
      keyAt.reset();
      keyboard.push('k');
      return;
    }
    now_ += left;
  }
  bool interrupted(const Keyboard& keyboard) const override { return !keyboard.empty(); }
  void advance(Clock::duration by) { now_ += by; }

  bool saveShot(const Screen&, const std::string& file) override {
    shots.push_back(file);
    return shotsSucceed;
  }
  PictureAspect recordingAspect() override { return PictureAspect::Native; }
  std::string recordingFolder() override { return "."; }
  std::string recordingPath(const std::string& file) override { return file; }
  void recordingChanged(RecordingEvent event, const std::string& path) override {
    recordings.emplace_back(event, path);
  }

  // The picture as drawn, without the rows' spare pixels.
  std::vector<std::uint32_t> picture() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height_; ++y) {
      const auto row = buffer_.begin() + static_cast<std::ptrdiff_t>(y) * pitch();
      out.insert(out.end(), row, row + width_);
    }
    return out;
  }

  int fps = 30;
  std::optional<Clock::time_point> keyAt;
  int sleeps = 0;
  bool shotsSucceed = true;
  std::vector<Sent> sent;
  std::vector<std::optional<PixelRect>> cursor;
  std::vector<std::string> shots;
  std::vector<std::pair<RecordingEvent, std::string>> recordings;

 private:
  int pitch() const { return width_ + 7; }
  int width_ = 400;
  int height_ = 300;
  Clock::time_point now_{std::chrono::hours(1)};
  std::vector<std::uint32_t> buffer_;
};

// The whole picture of `screen` drawn at once, as the presenter should have
// it after any run of partial presents.
std::vector<std::uint32_t> wholePicture(const Screen& screen, int width, int height) {
  std::array<std::uint32_t, 256> colours{};
  const auto palette = paletteOf(screen.mode());
  std::copy(palette.begin(), palette.end(), colours.begin());
  SharpScaler scaler;
  scaler.configure(screen.width(), screen.height(), width, height);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(width) * height);
  scaler.render(screen.pixels(), colours, {0, 0, width, height}, picture.data(), width);
  return picture;
}

class PresenterTest : public ::testing::Test {
 protected:
  PresenterTest() {
    screen.setMode(ScreenMode::Cga320x200);
    presenter.attach(screen);
    presenter.modeChanged();
    presenter.present();
  }

  // A strip frame: a block pasted where it was taken from.
  void paste() {
    screen.capture(0, 0, 15, 15, block);
    screen.paste(0, 0, block);
  }

  FakeHost host;
  Screen screen;
  Presenter presenter{host};
  testing::TestBackend backend;
  Keyboard keyboard{backend};
  BlockBuffer block{4096};
};

TEST_F(PresenterTest, EachStripFrameGetsItsTimeFromTheFirstPasteOfItsPlayback) {
  for (const int fps : {1, 30, 240}) {
    SCOPED_TRACE(fps);
    host.fps = fps;
    presenter.read();  // a playback of its own
    const Clock::duration interval = FramePacer::frameInterval(fps);
    paste();
    const Clock::time_point first = host.now();
    for (int frame = 1; frame <= 5; ++frame) {
      presenter.poll(keyboard);
      EXPECT_EQ(host.now() - first, frame * interval) << "frame " << frame;
      // Drawing the next frame takes a little of its time, not more.
      host.advance(interval / 4);
      presenter.poll(keyboard);  // no paste since: no sleep
      EXPECT_EQ(host.now() - first, frame * interval + interval / 4);
      paste();
    }
  }
}

TEST_F(PresenterTest, AKeyEndsAFramesTimeAndAFrameFarBehindStartsTheScheduleAgain) {
  const Clock::duration interval = FramePacer::frameInterval(30);
  paste();
  const Clock::time_point pasted = host.now();
  host.keyAt = pasted + interval / 3;
  presenter.poll(keyboard);
  EXPECT_EQ(host.now(), pasted + interval / 3) << "the restart follows the key at once";

  // A frame drawn for three frames' time is shown its full time, not rushed.
  EXPECT_EQ(keyboard.poll(), 'k');
  host.advance(3 * interval);
  paste();
  const Clock::time_point late = host.now();
  presenter.poll(keyboard);
  EXPECT_EQ(host.now(), late + interval);
}

TEST_F(PresenterTest, OnlyTheChangedPartIsDrawnAgainAndThePictureStaysWhole) {
  ASSERT_EQ(host.sent.size(), 1U);
  EXPECT_TRUE(host.sent[0].whole) << "a new mode is drawn whole";
  const std::size_t before = host.sent.size();
  presenter.presentIfChanged();
  EXPECT_EQ(host.sent.size(), before) << "an unchanged screen is not sent again";

  screen.setPixel(100, 50, 3);
  screen.box(200, 150, 210, 160, 2);
  presenter.presentIfChanged();
  ASSERT_EQ(host.sent.size(), before + 1);
  const PixelRect area = host.sent.back().area;
  EXPECT_FALSE(host.sent.back().whole);
  // 400 picture pixels for 320 screen pixels: the area covers the change and
  // its seams, far less than the whole.
  EXPECT_LE(area.x, 125);
  EXPECT_GE(area.x + area.width, 264);
  EXPECT_LT(area.width * area.height, 400 * 300 / 2);
  EXPECT_EQ(host.picture(), wholePicture(screen, 400, 300));
}

TEST_F(PresenterTest, AResizeBetweenTwoFramesDrawsAllOfTheNewSize) {
  screen.setPixel(5, 5, 1);
  host.resize(640, 480);
  presenter.presentIfChanged();
  ASSERT_FALSE(host.sent.empty());
  EXPECT_TRUE(host.sent.back().whole);
  EXPECT_EQ(host.picture(), wholePicture(screen, 640, 480));

  host.resize(641, 481);  // a size the screen does not divide
  presenter.presentIfChanged();
  EXPECT_TRUE(host.sent.back().whole);
  EXPECT_EQ(host.picture(), wholePicture(screen, 641, 481));
}

TEST_F(PresenterTest, TheCursorBlinksOverThePictureAndGoesWithItsLine) {
  screen.showCursor(25, 2);
  presenter.presentIfChanged();
  ASSERT_FALSE(host.cursor.empty());
  ASSERT_TRUE(host.cursor.back().has_value()) << "lit on arrival";
  // The last two scan lines of the cell (8x8 at 320x200), at 400x300.
  const PixelRect lit = *host.cursor.back();
  EXPECT_GE(lit.x, 8 * 400 / 320 - 1);
  EXPECT_LE(lit.y, 198 * 300 / 200);
  EXPECT_GE(lit.y + lit.height, 300 - 1);
  EXPECT_EQ(presenter.msUntilBlink(), 267);

  const std::size_t shown = host.cursor.size();
  host.advance(milliseconds(100));
  presenter.presentIfChanged();
  EXPECT_EQ(host.cursor.size(), shown) << "nothing to show between blinks";
  host.advance(milliseconds(170));
  presenter.presentIfChanged();
  ASSERT_EQ(host.cursor.size(), shown + 1);
  EXPECT_FALSE(host.cursor.back().has_value()) << "dark";
  host.advance(milliseconds(267));
  presenter.presentIfChanged();
  EXPECT_TRUE(host.cursor.back().has_value()) << "lit again";

  screen.hideCursor();
  presenter.presentIfChanged();
  EXPECT_FALSE(host.cursor.back().has_value());
  EXPECT_EQ(presenter.msUntilBlink(), -1);
}

TEST_F(PresenterTest, CapturesTheScriptAskedForThatFailFailTheSession) {
  testing::TempFolder folder;
  using Event = PresenterHost::RecordingEvent;
  presenter.carryOut({KeyScriptStep::Kind::Shot, 0, 0, "a"});
  presenter.carryOut({KeyScriptStep::Kind::Record, 0, 0, "r.gif"});
  EXPECT_TRUE(presenter.recording());
  screen.setPixel(1, 1, 1);
  presenter.presentIfChanged();
  presenter.carryOut({KeyScriptStep::Kind::Stop, 0, 0, ""});
  EXPECT_EQ(host.shots, std::vector<std::string>{"a"});
  EXPECT_TRUE(std::filesystem::exists("r.gif"));
  EXPECT_EQ(presenter.status(), 0);

  // One started at the keyboard is numbered, and its failure is the user's.
  presenter.toggleRecording();
  ASSERT_TRUE(presenter.recording());
  const std::string numbered = presenter.recordingPath();
  presenter.toggleRecording();
  EXPECT_TRUE(std::filesystem::exists(numbered)) << numbered;
  const std::vector<std::pair<Event, std::string>> told{{Event::Started, "r.gif"},
                                                        {Event::Written, "r.gif"},
                                                        {Event::Started, numbered},
                                                        {Event::Written, numbered}};
  EXPECT_EQ(host.recordings, told);

  // The GIF is made in memory and written at the stop.
  presenter.carryOut({KeyScriptStep::Kind::Record, 0, 0, "missing/r.gif"});
  presenter.carryOut({KeyScriptStep::Kind::Stop, 0, 0, ""});
  EXPECT_EQ(host.recordings.back(),
            std::make_pair(Event::NotWritten, std::string("missing/r.gif")));
  EXPECT_EQ(presenter.status(), exit_status::kOutputFailed);

  // Nothing shown yet: nothing to record; and a shot that cannot be saved.
  for (const bool shot : {false, true}) {
    const Screen blank;
    Presenter other{host};
    other.attach(blank);
    host.shotsSucceed = false;
    other.carryOut({shot ? KeyScriptStep::Kind::Shot : KeyScriptStep::Kind::Record, 0, 0, "b"});
    EXPECT_FALSE(other.recording());
    EXPECT_EQ(other.status(), exit_status::kOutputFailed) << shot;
  }
  EXPECT_EQ(host.recordings.back(), std::make_pair(Event::NotStarted, std::string("b")));
}

}  // namespace
}  // namespace sphera
