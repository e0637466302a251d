// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// GIF recordings read back with giflib: frames exact in the picture's own
// palette, only changed rectangles stored, delays in whole hundredths that
// keep the average rate.
#include "capture/gif_recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace sphera {
namespace {

// Records small pictures with GifRecorder and checks what giflib reads back from the result. A
// Picture holds one palette index per pixel, row by row, built by filled() and with(). The tests
// call start() first, pass frames with microsecond times in rising order, then call finish()
// before decode() asks the recorder for the bytes. decode() replays the stored rectangles on a
// canvas, so whole pictures can be compared even where a small part of one was stored.
constexpr int kWidth = 6;
constexpr int kHeight = 4;
using Picture = std::vector<std::uint8_t>;

struct Decoded {
  std::vector<Picture> frames;  // each as shown, drawn over the ones before
  std::vector<int> delays_cs;
  // These are copies of giflib's descriptors. Use just the position and size after decode()
  // returns, because the colour map pointer inside belongs to the file it has closed.
  std::vector<GifImageDesc> areas;
  std::vector<std::uint32_t> palette;
  bool loops = false;
};

// Decodes what the recorder wrote, through a memory file.
std::optional<Decoded> decode(const GifRecorder& recorder) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  const bool copied = recorder.writeTo(memory);
  // The stream sets bytes and size when it is flushed or closed, so the close has to come before
  // the copy below. The buffer then belongs to the caller, and freeing it before the check on
  // copied covers both outcomes.
  std::fclose(memory);
  std::string data(bytes, size);
  std::free(bytes);
  if (!copied) return std::nullopt;

  struct Reader {
    std::string data;
    std::size_t at = 0;
  } reader{data};
  const auto read = [](GifFileType* gif, GifByteType* out, int count) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // At the end of the data this gives fewer bytes than asked for, down to 0, which giflib takes
    // as a read failure, so a truncated recording makes decode() return nullopt.
    const int n = static_cast<int>(std::min<std::size_t>(count, r->data.size() - r->at));
    std::copy_n(r->data.data() + r->at, n, out);
    r->at += static_cast<std::size_t>(n);
    return n;
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, read, &error);
  if (gif == nullptr) return std::nullopt;
  // Slurping loads the whole file, which fills in SavedImages and ImageCount for the loops below.
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  Decoded out;
  for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
    const GifColorType c = gif->SColorMap->Colors[i];
    // Packs each colour as 0xRRGGBB, the form the tests pass to start(): red 0x55, green 0xFF and
    // blue 0xFF become 0x55FFFF.
    out.palette.push_back((std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue);
  }
  // The canvas lives across the loop over images, so pixels outside a stored rectangle keep what
  // earlier frames put there.
  Picture canvas(static_cast<std::size_t>(gif->SWidth) * gif->SHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& at = image.ImageDesc;
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        // The canvas is indexed with the screen's width and the raster with the image's own. A 1
        // by 1 image at left 4, top 2 on a screen 6 wide writes canvas[2 * 6 + 4], which is index
        // 16. Stored pixels simply overwrite; transparency and disposal are not consulted.
        canvas[static_cast<std::size_t>(at.Top + y) * gif->SWidth + at.Left + x] =
            image.RasterBits[static_cast<std::size_t>(y) * at.Width + x];
      }
    }
    // Zeroed first, since giflib leaves it alone when the image has no graphics control block; the
    // delay then reads as 0.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.frames.push_back(canvas);
    out.delays_cs.push_back(control.DelayTime);
    out.areas.push_back(at);
    // giflib attaches an extension to the image that follows it, so a loop marker written ahead of
    // the pictures is found on the first one.
    if (i == 0) {
      for (int e = 0; e < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        // The length is checked before the bytes are read, because an extension block is not a
        // terminated string.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
          out.loops = true;
        }
      }
    }
  }
  DGifCloseFile(gif, &error);
  return out;
}

Picture filled(std::uint8_t colour) {
  return Picture(static_cast<std::size_t>(kWidth) * kHeight, colour);
}

// Takes the picture by value, so the caller's copy is unchanged and calls can be nested. In a 6 by
// 4 picture, x 5 and y 3 give index 23, the last pixel.
Picture with(Picture picture, int x, int y, std::uint8_t colour) {
  picture[static_cast<std::size_t>(y) * kWidth + x] = colour;
  return picture;
}

const std::uint32_t kFourColours[] = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};

TEST(GifRecorder, FramesReadBackExactlyAndOnlyTheirChangesAreStored) {
  const Picture first = with(with(filled(1), 0, 0, 3), 5, 3, 2);
  const Picture corner = with(first, 4, 2, 0);
  // The changes at (1, 1) and (2, 3) span columns 1 to 2 and rows 1 to 3, hence the expected area
  // 2 wide and 3 high.
  const Picture two = with(with(corner, 1, 1, 2), 2, 3, 2);
  // The second picture is repeated on purpose, to get a frame with no change at all.
  const std::vector<Picture> pictures = {first, corner, corner, two};

  GifRecorder recorder;
  ASSERT_EQ(recorder.start(kWidth, kHeight, kFourColours, {kWidth, kHeight}), std::nullopt);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    recorder.addFrame(pictures[i], static_cast<std::int64_t>(i) * 100'000);
  }
  ASSERT_EQ(recorder.finish(400'000), std::nullopt);
  const auto decoded = decode(recorder);
  ASSERT_TRUE(decoded.has_value());

  EXPECT_EQ(decoded->palette,
            std::vector<std::uint32_t>(std::begin(kFourColours), std::end(kFourColours)));
  EXPECT_TRUE(decoded->loops);
  ASSERT_EQ(decoded->frames.size(), pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    EXPECT_EQ(decoded->frames[i], pictures[i]) << "frame " << i;
  }
  struct Area {
    int left, top, width, height;
  };
  // The whole picture, the one pixel that changed, an unchanged frame as a
  // single pixel, and the rectangle around two changes.
  const Area expected[] = {{0, 0, kWidth, kHeight}, {4, 2, 1, 1}, {0, 0, 1, 1}, {1, 1, 2, 3}};
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const GifImageDesc& at = decoded->areas[i];
    EXPECT_EQ(
        (std::vector{at.Left, at.Top, at.Width, at.Height}),
        (std::vector{expected[i].left, expected[i].top, expected[i].width, expected[i].height}))
        << "frame " << i;
  }
}

struct TimingCase {
  const char* name;
  std::vector<std::int64_t> at_us;  // one frame each, a picture of its own
  std::int64_t end_us;
  // Counted per stored frame, not per added one: merging makes this list shorter than at_us, and
  // splitting a long frame makes it longer.
  std::vector<int> delays_cs;
  std::vector<int> shown;  // the picture each stored frame shows
};

// Times are cut down to hundredths from the start and then subtracted, so rounding errors do not
// add up. Starts at 0, 33'333, 66'666, 100'000 and 133'333 with the end at 166'666 become 0, 3, 6,
// 10, 13 and 16, giving delays 3, 3, 4, 3, 3. The 700-second frame is 70000 hundredths, stored as
// 65535 plus 4465 because a GIF delay has 16 bits.
TEST(GifRecorder, DelaysAreWholeHundredthsFromTheStartAndTooShortFramesMerge) {
  const TimingCase cases[] = {
      {"thirty a second",
       {0, 33'333, 66'666, 100'000, 133'333},
       166'666,
       {3, 3, 4, 3, 3},
       {0, 1, 2, 3, 4}},
      {"a frame under two hundredths gives way to the next",
       {0, 15'000, 30'000, 45'000},
       60'000,
       {3, 3},
       {1, 3}},
      {"the last frame lasts at least two hundredths", {0, 50'000}, 50'000, {5, 2}, {0, 1}},
      {"a frame longer than one delay holds goes on unchanged",
       {0, 700'000'000},
       700'100'000,
       {65535, 4465, 10},
       {0, 0, 1}},
  };
  for (const TimingCase& c : cases) {
    GifRecorder recorder;
    ASSERT_EQ(recorder.start(kWidth, kHeight, kFourColours, {kWidth, kHeight}), std::nullopt);
    for (std::size_t i = 0; i < c.at_us.size(); ++i) {
      // Each frame marks a different column of the top row, so the decoded picture tells which
      // frame survived. This distinguishes up to six frames; the longest case has five.
      recorder.addFrame(with(filled(0), static_cast<int>(i % kWidth), 0, 3), c.at_us[i]);
    }
    ASSERT_EQ(recorder.finish(c.end_us), std::nullopt) << c.name;
    const auto decoded = decode(recorder);
    ASSERT_TRUE(decoded.has_value()) << c.name;
    EXPECT_EQ(decoded->delays_cs, c.delays_cs) << c.name;
    ASSERT_EQ(decoded->frames.size(), c.shown.size()) << c.name;
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      EXPECT_EQ(decoded->frames[i], with(filled(0), c.shown[i] % kWidth, 0, 3))
          << c.name << ", frame " << i;
    }
  }
}

TEST(GifRecorder, SixteenColoursAndAScaledSizeKeepEveryPixel) {
  std::vector<std::uint32_t> sixteen;
  for (std::uint32_t i = 0; i < 16; ++i) sixteen.push_back(i * 0x0F0F0F);
  // The 24 pixels run through all 16 indices, so a code size too small for the palette would show
  // up.
  Picture picture = filled(0);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 16);
  // The factors differ, 2 across and 3 down, so swapped axes would not pass.
  const PictureSize size{kWidth * 2, kHeight * 3};

  GifRecorder recorder;
  ASSERT_EQ(recorder.start(kWidth, kHeight, sixteen, size), std::nullopt);
  recorder.addFrame(picture, 0);
  ASSERT_EQ(recorder.finish(100'000), std::nullopt);
  const auto decoded = decode(recorder);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->palette, sixteen);
  ASSERT_EQ(decoded->frames.size(), 1u);
  // The expected picture comes from scalePicture(), so this checks that the recorder agrees with
  // it, not that the scaling itself is right.
  EXPECT_EQ(decoded->frames[0], scalePicture(picture, kWidth, kHeight, size));
}

TEST(GifRecorder, NothingRecordedIsAnErrorAndNothingIsWritten) {
  GifRecorder recorder;
  ASSERT_EQ(recorder.start(kWidth, kHeight, kFourColours, {kWidth, kHeight}), std::nullopt);
  EXPECT_TRUE(recorder.finish(0).has_value());
  // decode() gives nullopt if writeTo() reports failure, and also if the bytes do not parse as a
  // GIF.
  EXPECT_FALSE(decode(recorder).has_value());
  EXPECT_TRUE(recorder.start(0, kHeight, kFourColours, {0, kHeight}).has_value());
}

}  // namespace
}  // namespace sphera
