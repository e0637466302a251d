// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// PNG snapshots read back with libpng, text snapshots, and screenshot names.
#include "capture/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/png_screenshot.h"
#include "platform/screen.h"
#include "test_support.h"

namespace sphera {
namespace {

using sphera::testing::TempFolder;

// `palette` tells how the file stored its colours, while `rgb` is always the decoded form, with
// rows packed end to end. An image that could not be opened keeps the zero size and empty pixels
// set here.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel
  bool palette = false;
};

// Decodes with libpng's simplified API in two steps: the first reads the header, the second
// converts to the format set in between. ADD_FAILURE marks the test failed without stopping it, so
// callers still get an image back, empty if the file could not be opened.
RgbImage readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << "unreadable PNG: " << image.message;
    return out;
  }
  // Has to be read before the next line, which replaces the file's own format with the one wanted
  // for the output.
  out.palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  image.format = PNG_FORMAT_RGB;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // The size depends on the format just set: at three bytes a pixel, 7 by 3 pixels need 63 bytes.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows without padding, the layout expectedRgb() builds.
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << "unreadable PNG: " << image.message;
  }
  return out;
}

// The RGB the screen should show, pixel by pixel, in its palette's colours.
std::vector<std::uint8_t> expectedRgb(std::span<const std::uint8_t> pixels,
                                      std::span<const std::uint32_t> palette) {
  std::vector<std::uint8_t> out;
  for (const std::uint8_t index : pixels) {
    // An index past the end of the palette is expected to come out black.
    const std::uint32_t colour = index < palette.size() ? palette[index] : 0;
    out.push_back(static_cast<std::uint8_t>(colour >> 16));
    out.push_back(static_cast<std::uint8_t>(colour >> 8));
    out.push_back(static_cast<std::uint8_t>(colour));
  }
  return out;
}

TEST(PngWriter, IndexedPictureReadsBackPixelForPixel) {
  TempFolder folder;
  const std::vector<std::uint32_t> palette = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
  const int width = 7;
  const int height = 3;
  std::vector<std::uint8_t> pixels;
  // The indices run 0, 1, 2, 3 and repeat. As 7 is no multiple of 4, the rows start at 0, 3 and 2,
  // so a shifted or swapped row shows.
  for (int i = 0; i < width * height; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 5 % 4));

  ASSERT_TRUE(writeIndexedPng("p.png", width, height, pixels, palette));
  const RgbImage image = readPng("p.png");
  EXPECT_TRUE(image.palette);
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.rgb, expectedRgb(pixels, palette));
  // Nothing is left beside it but the picture.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(PngWriter, ScreenIsWrittenAtItsOwnSizeInItsPalette) {
  TempFolder folder;
  for (const ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    Screen screen;
    screen.setMode(mode);
    // Colours run up to 39, past the four of the CGA mode. The expected picture is built from what
    // the screen then holds, so only the writer is judged, not how setPixel() treats such values.
    for (int i = 0; i < 40; ++i) screen.setPixel(i * 7 % screen.width(), i % 5, i);
    screen.putChar(1, 1, 'S');

    ASSERT_TRUE(writeScreenPng(screen, "s.png"));
    const RgbImage image = readPng("s.png");
    EXPECT_EQ(image.width, screen.width());
    EXPECT_EQ(image.height, screen.height());
    EXPECT_EQ(image.rgb, expectedRgb(screen.pixels(), paletteOf(mode)));
  }
}

TEST(PngWriter, ScreenWithoutAModeWritesNothing) {
  TempFolder folder;
  Screen screen;
  EXPECT_FALSE(writeScreenPng(screen, "none.png"));
  EXPECT_FALSE(writeScreenText(screen, "none.txt"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(PngWriter, UnwritableFolderIsReportedNotThrown) {
  Screen screen;
  // With a mode set, the refusal can only come from the path, not from a blank screen as in the
  // test above.
  screen.setMode(ScreenMode::Cga320x200);
  EXPECT_FALSE(writeScreenPng(screen, "/nonexistent-folder/s.png"));
}

TEST(PngWriter, TextHoldsAllRowsWithLineFeeds) {
  TempFolder folder;
  Screen screen;
  screen.setMode(ScreenMode::Cga320x200);
  screen.putChar(1, 1, 'A');
  screen.putChar(1, 3, 'B');
  screen.putChar(25, 40, 'Z');
  ASSERT_TRUE(writeScreenText(screen, "s.txt"));
  // Blanks at the end of a row are dropped, but those before a character stay. Row 1 gives "A B",
  // rows 2 to 24 give 23 bare line feeds, and Z in column 40 of row 25 follows 39 spaces.
  EXPECT_EQ(folder.read("s.txt"), "A B\n" + std::string(23, '\n') + std::string(39, ' ') + "Z\n");
}

TEST(PngScreenshot, TakesTheNextFreeNumberAndLeavesOthersAlone) {
  TempFolder folder;
  Screen screen;
  screen.setMode(ScreenMode::Cga320x200);
  // Numbers 1 and 3 are taken by files that are not pictures, so overwriting them would show in
  // their text. The first shot fills the gap at 2; the second passes 2 and 3 and lands on 4.
  folder.write("sphera-0001.png", "mine");
  folder.write("sphera-0003.png", "mine too");

  EXPECT_EQ(writeNumberedScreenPng(screen, folder.path().string()),
            (folder.path() / "sphera-0002.png").string());
  EXPECT_EQ(writeNumberedScreenPng(screen, folder.path().string()),
            (folder.path() / "sphera-0004.png").string());
  EXPECT_EQ(folder.read("sphera-0001.png"), "mine");
  EXPECT_EQ(folder.read("sphera-0003.png"), "mine too");
  EXPECT_EQ(readPng("sphera-0002.png").width, 320);
}

}  // namespace
}  // namespace sphera
