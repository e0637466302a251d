// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace sphera {
namespace {

using Art = std::vector<std::string>;

// '.' is colour 0, '1'..'9' and 'A'..'F' the others.
int colourOf(char c) { return c == '.' ? 0 : (c <= '9' ? c - '0' : c - 'A' + 10); }
// The inverse of colourOf, so a picture read back compares character for character with the art it
// was drawn from: 0 gives '.', 10 gives 'A'. The colour must lie in 0 to 15, as it indexes the
// string unchecked. Art written with '0' would come back as '.', so expected pictures have to use
// '.'.
char charOf(int colour) { return colour == 0 ? '.' : "0123456789ABCDEF"[colour]; }

// A '.' is painted as colour 0 and does not leave the pixel alone, so the art replaces whatever
// lay under it. Rows may differ in length, as each is walked to its own end.
void draw(Screen& s, int x0, int y0, const Art& art) {
  for (int r = 0; r < static_cast<int>(art.size()); ++r) {
    for (int c = 0; c < static_cast<int>(art[r].size()); ++c) {
      s.setPixel(x0 + c, y0 + r, colourOf(art[r][c]));
    }
  }
}

// Reads a window of the screen back in the form draw takes, top row first. Pixels off the screen
// read as 0 and so come out as '.'.
Art picture(const Screen& s, int x0, int y0, int w, int h) {
  Art art;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += charOf(s.pixel(x, y));
    art.push_back(row);
  }
  return art;
}

// Counts the pixels of the whole screen that are not colour 0. Tests set it against the ink they
// expect, which also catches pixels drawn somewhere they did not look.
int inkCount(const Screen& s) {
  int n = 0;
  for (auto v : s.pixels()) n += v != 0;
  return n;
}

// Passes only if the call throws a Failure with this exact text and site. ADD_FAILURE records and
// does not throw, so the handler below is not entered when the call simply returns. An exception
// of another type leaves this helper and fails the test as a whole.
void expectIllegal(const std::function<void()>& call, Site site) {
  try {
    call();
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_STREQ(f.what(), "Illegal function call");
    EXPECT_EQ(f.site(), site);
  }
}

Screen screenIn(ScreenMode mode) {
  Screen s;
  s.setMode(mode);
  return s;
}

TEST(ScreenModes, GeometryAndPalettes) {
  // The products tie the text grid to the picture: columns times cell width must give the full
  // width, and rows times cell height the full height, with no strip left over.
  const ModeGeometry four = geometryOf(ScreenMode::Cga320x200);
  const ModeGeometry sixteen = geometryOf(ScreenMode::Ega640x350);
  EXPECT_EQ(four.width * four.height, 320 * 200);
  EXPECT_EQ(four.textColumns * four.cellWidth, 320);
  EXPECT_EQ(four.textRows * four.cellHeight, 200);
  EXPECT_EQ(sixteen.width * sixteen.height, 640 * 350);
  EXPECT_EQ(sixteen.textColumns * sixteen.cellWidth, 640);
  EXPECT_EQ(sixteen.textRows * sixteen.cellHeight, 350);
  EXPECT_EQ(geometryOf(ScreenMode::None).width, 0);

  const auto p4 = paletteOf(ScreenMode::Cga320x200);
  // ASSERT and not EXPECT, since the entries are indexed next and a shorter palette would be read
  // past its end.
  ASSERT_EQ(p4.size(), 4U);
  EXPECT_EQ(p4[1], 0x55FFFFU);
  EXPECT_EQ(p4[3], 0xFFFFFFU);
  const auto p16 = paletteOf(ScreenMode::Ega640x350);
  ASSERT_EQ(p16.size(), 16U);
  EXPECT_EQ(p16[6], 0xAA5500U);
  EXPECT_EQ(p16[14], 0xFFFF55U);
}

TEST(ScreenModes, SettingTheSameModeKeepsThePictureAnotherClearsIt) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  s.setPixel(100, 100, 2);
  s.putChar(1, 1, 'X');
  // Taken after the drawing, so the comparison below covers the mode call alone: setting the mode
  // already in force must not even count as a change.
  const auto before = s.changes();
  s.setMode(ScreenMode::Cga320x200);
  EXPECT_EQ(s.pixel(100, 100), 2);
  EXPECT_EQ(s.charAt(1, 1), 'X');
  EXPECT_EQ(s.changes(), before);

  s.setMode(ScreenMode::Ega640x350);
  EXPECT_GT(s.changes(), before);
  EXPECT_EQ(s.pixels().size(), 640U * 350U);
  EXPECT_EQ(inkCount(s), 0);
  EXPECT_EQ(s.charAt(1, 1), ' ');
}

TEST(ScreenPixels, ClearBlanksPixelsAndText) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  s.setPixel(0, 0, 1);
  s.putChar(2, 2, 'Q');
  s.clear();
  EXPECT_EQ(inkCount(s), 0);
  // A blank row reads as an empty string, not as a row of spaces, because textRow leaves out
  // trailing blanks.
  EXPECT_EQ(s.textRow(2), "");
}

TEST(ScreenPixels, OffScreenWritesAreSkippedAndReadsGiveZero) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  // Each of the first four points lies one step past a different edge, and the last is at the
  // 16-bit extremes.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {-32768, 32767}}) {
    s.setPixel(x, y, 3);
    EXPECT_EQ(s.pixel(x, y), 0);
  }
  // Reading the same coordinates back cannot show a write that landed elsewhere. With pixels
  // stored row by row, (320, 0) would be index 320, which is pixel (0, 1), so the whole screen is
  // counted.
  EXPECT_EQ(inkCount(s), 0);
  s.setPixel(319, 199, 1);
  EXPECT_EQ(s.pixel(319, 199), 1);
}

TEST(ScreenPixels, ColoursAboveTheHighestDrawAsTheHighest) {
  const struct {
    ScreenMode mode;
    int colour;
    int drawn;
  } cases[] = {{ScreenMode::Cga320x200, 2, 2},   {ScreenMode::Cga320x200, 4, 3},
               {ScreenMode::Cga320x200, 255, 3}, {ScreenMode::Ega640x350, 15, 15},
               {ScreenMode::Ega640x350, 16, 15}, {ScreenMode::Ega640x350, 32767, 15}};
  for (const auto& c : cases) {
    Screen s = screenIn(c.mode);
    s.setPixel(1, 1, c.colour);
    // Corners 10 and 12 make an outline three pixels square with a single pixel, (11, 11), inside
    // it; the fill below starts there.
    s.box(10, 10, 12, 12, c.colour);
    s.ellipse(50, 50, 0, c.colour, std::nullopt);
    EXPECT_EQ(s.pixel(1, 1), c.drawn) << c.colour;
    EXPECT_EQ(s.pixel(10, 12), c.drawn) << c.colour;
    EXPECT_EQ(s.pixel(50, 50), c.drawn) << c.colour;
    // Colour 4 in the four-colour mode draws the box as 3. If the border stayed 4 it would match
    // no pixel, and the fill would run through the outline and reach (20, 20).
    s.fill(11, 11, c.colour, c.colour);
    EXPECT_EQ(s.pixel(11, 11), c.drawn) << "a clamped border stops the fill too";
    EXPECT_EQ(s.pixel(20, 20), 0);
  }
}

// Only colours that are too high are clamped; those below zero throw, each call naming its own
// site. The fill checks paint and border separately, hence two calls. The count at the end shows
// that nothing was drawn before the throw.
TEST(ScreenPixels, NegativeColoursAreRefused) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  expectIllegal([&] { s.setPixel(1, 1, -1); }, Site::SetPixel);
  expectIllegal([&] { s.ellipse(9, 9, 3, -1, std::nullopt); }, Site::Ellipse);
  expectIllegal([&] { s.fill(9, 9, -1, 3); }, Site::FloodFill);
  expectIllegal([&] { s.fill(9, 9, 3, -2); }, Site::FloodFill);
  expectIllegal([&] { s.box(1, 1, 5, 5, -3); }, Site::BoxOutline);
  EXPECT_EQ(inkCount(s), 0);
}

TEST(ScreenEllipse, RadiusZeroSetsTheCentreOnly) {
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    Screen s = screenIn(mode);
    // Three centres apart from one another, for the default aspect, one below 1 and one above: a
    // total of 3 then means one pixel from each call.
    s.ellipse(10, 20, 0, 1, std::nullopt);
    s.ellipse(40, 20, 0, 1, 0.9L);
    s.ellipse(70, 20, 0, 1, 3.0L);
    EXPECT_EQ(inkCount(s), 3);
    EXPECT_EQ(s.pixel(10, 20), 1);
    EXPECT_EQ(s.pixel(40, 20), 1);
    EXPECT_EQ(s.pixel(70, 20), 1);
  }
}

TEST(ScreenEllipse, SmallOutlinesPixelByPixel) {
  const struct {
    ScreenMode mode;
    int r;
    std::optional<Real> aspect;
    Art expected;  // centred on the middle of the picture
  } cases[] = {
      {ScreenMode::Cga320x200, 1, 0.9L, {".2.", "2.2", ".2."}},
      {ScreenMode::Ega640x350, 1, std::nullopt, {".2.", "2.2", ".2."}},
      // f = 230 keeps small radii round.
      {ScreenMode::Cga320x200,
       3,
       0.9L,
       {".......", "..222..", ".2...2.", "2.....2", "2.....2", "2.....2", ".2...2.", "..222..",
        "......."}},
      // The sixteen-colour default, f = 187, flattens it.
      {ScreenMode::Ega640x350,
       3,
       std::nullopt,
       {".......", ".......", "..222..", "22...22", "2.....2", "22...22", "..222..", ".......",
        "......."}},
      // An aspect of 2 (f = 128) narrows it instead.
      {ScreenMode::Ega640x350,
       3,
       2.0L,
       {".......", "..222..", "..2.2..", ".2...2.", ".2...2.", ".2...2.", "..2.2..", "..222..",
        "......."}},
  };
  for (const auto& c : cases) {
    Screen s = screenIn(c.mode);
    const int w = static_cast<int>(c.expected[0].size());
    const int h = static_cast<int>(c.expected.size());
    s.ellipse(20, 20, c.r, 2, c.aspect);
    // The art has odd sides, so halving finds its middle: 7 wide gives columns 17 to 23, with the
    // centre, 20, at index 3.
    EXPECT_EQ(picture(s, 20 - w / 2, 20 - h / 2, w, h), c.expected) << c.r;
    int expectedInk = 0;
    for (const auto& row : c.expected)
      expectedInk +=
          static_cast<int>(row.size()) - static_cast<int>(std::count(row.begin(), row.end(), '.'));
    // The window alone would miss stray pixels around it, so the ink of the whole screen must
    // equal the marks in the art, 4 for the outlines of radius 1.
    EXPECT_EQ(inkCount(s), expectedInk) << "nothing drawn outside the picture";
  }
}

// The extent of a larger outline: the full radius across, S(r) up and down
// (or the other way round for an aspect above 1).
TEST(ScreenEllipse, LargerOutlinesReachTheScaledRadius) {
  const struct {
    ScreenMode mode;
    std::optional<Real> aspect;
    int across;
    // The scaled radius is (r * f + 128) div 256. For r = 40, f = 213 gives 8648 div 256 = 33, f =
    // 187 gives 7608 div 256 = 29 and f = 205 gives 8328 div 256 = 32. An aspect of 0 makes f 0,
    // and the outline collapses to a level line.
    int upDown;
  } cases[] = {
      {ScreenMode::Cga320x200, 0.9L, 40, 36},          // (40 * 230 + 128) div 256
      {ScreenMode::Cga320x200, std::nullopt, 40, 33},  // f = 213
      {ScreenMode::Ega640x350, std::nullopt, 40, 29},  // f = 187
      {ScreenMode::Ega640x350, 1.0L, 40, 40},
      {ScreenMode::Ega640x350, 1.25L, 32, 40},  // f = round(204.8) = 205
      {ScreenMode::Ega640x350, 0.0L, 40, 0},
  };
  for (const auto& c : cases) {
    Screen s = screenIn(c.mode);
    // With this centre a radius of 40 spans columns 60 to 140 and rows 50 to 130, inside both
    // modes' screens, so clipping cannot shorten the extents measured.
    s.ellipse(100, 90, 40, 1, c.aspect);
    // Starting values beyond any offset on either screen: if nothing is drawn they stay as they
    // are and the comparisons fail.
    int left = 1000, right = -1000, top = 1000, bottom = -1000;
    for (int y = 0; y < s.height(); ++y) {
      for (int x = 0; x < s.width(); ++x) {
        if (s.pixel(x, y) == 0) continue;
        left = std::min(left, x - 100);
        right = std::max(right, x - 100);
        top = std::min(top, y - 90);
        bottom = std::max(bottom, y - 90);
      }
    }
    EXPECT_EQ(left, -c.across);
    EXPECT_EQ(right, c.across);
    EXPECT_EQ(top, -c.upDown);
    EXPECT_EQ(bottom, c.upDown);
    // The bounds could be met by pixels anywhere along a side; these two checks place the tips on
    // the axes through the centre.
    EXPECT_EQ(s.pixel(100 + c.across, 90), 1);
    EXPECT_EQ(s.pixel(100, 90 - c.upDown), 1);
  }
}

TEST(ScreenEllipse, HugeRadiiAndOffScreenCentresAreClipped) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  // The first three calls need only return. Centre plus radius comes to 65534 in the third, more
  // than 16 bits hold, so coordinates have to be worked out in a wider type.
  s.ellipse(-30000, -30000, 32767, 3, std::nullopt);
  s.ellipse(320, 175, 32767, 3, 0.001L);
  s.ellipse(32767, 32767, 32767, 3, 1000.0L);
  s.ellipse(5, 5, 10, 3, std::nullopt);  // partly off the top left
  // The tip on the right, 5 + 10, is on the screen and must be drawn although the left and upper
  // parts are cut off.
  EXPECT_EQ(s.pixel(15, 5), 3);
}

// An outline across any edge or corner of the screen shows exactly its part
// on the screen: the pixels of the same outline drawn in the middle, moved.
// A pixel past the right edge would otherwise show at the left of the next
// row, one past the left edge at the right of the row above, and one past
// the top or bottom would lie outside the picture.
TEST(ScreenEllipse, AnOutlineAcrossAnEdgeShowsOnlyItsPartOnTheScreen) {
  for (const ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    Screen middle = screenIn(mode);
    const int w = middle.width();
    const int h = middle.height();
    // Large enough for every centre below to straddle an edge even at aspect 2, where the reach
    // across shrinks to (6 * 128 + 128) div 256 = 3: from w - 3 it gets to w, one past the last
    // column, and from -2 it gets to 1, back on the screen.
    const int r = 6;
    for (const std::optional<Real> aspect :
         {std::optional<Real>{}, std::optional<Real>{0.9L}, std::optional<Real>{2.0L}}) {
      // This screen is shared by the three aspects, so the outline before has to go, or it would
      // be part of the pattern compared.
      middle.clear();
      middle.ellipse(w / 2, h / 2, r, 1, aspect);
      const struct {
        int x;
        int y;
      } centres[] = {{w + 1, h / 2}, {w - 3, h / 2}, {-2, h / 2},    {2, h / 2},
                     {w / 2, -2},    {w / 2, 2},     {w / 2, h + 1}, {w / 2, h - 3},
                     {-2, -2},       {w + 1, h + 1}, {w + 1, -2},    {-2, h + 1}};
      for (const auto& c : centres) {
        Screen s = screenIn(mode);
        s.ellipse(c.x, c.y, r, 1, aspect);
        int differing = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            // Moves the point by the distance between the two centres. For c.x = 321 on a screen
            // 320 wide, x = 319 maps to 158, two left of the middle in both. Points that map off
            // the middle screen read as 0, which matches the blank screen far from the outline.
            differing += s.pixel(x, y) != middle.pixel(x - c.x + w / 2, y - c.y + h / 2);
          }
        }
        EXPECT_EQ(differing, 0) << "centre " << c.x << "," << c.y << " in " << w << "x" << h;
      }
    }
  }
}

TEST(ScreenEllipse, NegativeRadiusOrAspectIsRefused) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  expectIllegal([&] { s.ellipse(50, 50, -1, 1, 0.9L); }, Site::Ellipse);
  expectIllegal([&] { s.ellipse(50, 50, 5, 1, -0.5L); }, Site::Ellipse);
  EXPECT_EQ(inkCount(s), 0);
}

TEST(ScreenFill, PaintsTheInsideOfAnOutlineAndNothingElse) {
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    Screen s = screenIn(mode);
    const int rim = 3;
    s.ellipse(60, 60, 25, rim, 0.9L);
    s.fill(60, 60, 1, rim);
    int painted = 0;
    for (int y = 0; y < s.height(); ++y) {
      // For a row the outline does not touch, these values stay crossed, left at the width and
      // right at -1, so no x counts as inside and the whole row must be blank.
      int left = s.width(), right = -1;
      for (int x = 0; x < s.width(); ++x) {
        if (s.pixel(x, y) == rim) left = std::min(left, x), right = std::max(right, x);
      }
      for (int x = 0; x < s.width(); ++x) {
        const int v = s.pixel(x, y);
        if (v == rim) continue;
        // The outline bulges outward everywhere, so on a row the inside is exactly what lies
        // between its leftmost and rightmost rim pixels. Rim pixels themselves were skipped above.
        const bool inside = x > left && x < right;
        EXPECT_EQ(v, inside ? 1 : 0) << x << "," << y;
        painted += v == 1;
      }
    }
    // Guards against passing on an empty picture. Half-axes of 25 and 22, from (25 * 230 + 128)
    // div 256, enclose an area of about 1728, the rim taking part of it.
    EXPECT_GT(painted, 1500);
  }
}

TEST(ScreenFill, TheScreenEdgeBoundsTheFill) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  // Only the right edge, at column 20, and the bottom edge, at row 20, fall on the screen. To the
  // left and above there is no border pixel, so the screen's own edge has to hold the paint.
  s.box(-10, -10, 20, 20, 3);
  s.fill(5, 5, 1, 3);
  EXPECT_EQ(s.pixel(0, 0), 1);
  EXPECT_EQ(s.pixel(19, 19), 1);
  EXPECT_EQ(s.pixel(20, 5), 3);
  EXPECT_EQ(s.pixel(21, 5), 0);
  EXPECT_EQ(s.pixel(5, 21), 0);
}

TEST(ScreenFill, ASeedOffTheScreenOrOnTheBorderChangesNothing) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  s.box(10, 10, 30, 30, 2);
  // A copy of the picture before any fill. The paint used is 1, which occurs nowhere in it, so a
  // single painted pixel would make the comparison fail.
  const std::vector<std::uint8_t> before(s.pixels().begin(), s.pixels().end());
  const struct {
    int x, y, border;
  } seeds[] = {{-1, 5, 2},  {5, -1, 2},  {320, 5, 2}, {5, 200, 2},
               {10, 20, 2}, {30, 30, 2}, {0, 0, 0},   {20, 20, 0}};
  // The seeds are four off the screen, two on the box's outline, and two on blank pixels with 0 as
  // the border, where the background itself is the border.
  for (const auto& c : seeds) {
    s.fill(c.x, c.y, 1, c.border);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), s.pixels().begin())) << c.x << "," << c.y;
  }
}

// A run is a stretch of a row between border pixels or screen edges. In the first case the seed's
// run, row 2, is all 2 yet still leads up to row 1, while row 3, also all 2, is not passed, so row
// 4 stays blank. In the second case one blank pixel in row 3 is enough for it to be painted and
// row 4 reached.
TEST(ScreenFill, RunsAlreadyOfThePaintColourAreNotSpreadFrom) {
  const struct {
    const char* what;
    Art setup;
    int seedX, seedY, paint, border;
    Art expected;
  } cases[] = {
      {"the seed's run is spread from though already painted; a painted run below blocks",
       {"3333333", "3.....3", "3222223", "3222223", "3.....3", "3333333"},
       3,
       2,
       2,
       3,
       {"3333333", "3222223", "3222223", "3222223", "3.....3", "3333333"}},
      {"a run only partly of the paint colour is painted and spread from",
       {"3333333", "3.....3", "3222223", "32.2223", "3.....3", "3333333"},
       3,
       2,
       2,
       3,
       {"3333333", "3222223", "3222223", "3222223", "3222223", "3333333"}},
      {"a run found below a narrow one is followed to its full width and back up",
       {"3333333", "3.333.3", "3.333.3", "3.....3", "3333333"},
       1,
       1,
       1,
       3,
       {"3333333", "3133313", "3133313", "3111113", "3333333"}},
      {"painting in the border colour fills the region once",
       {"3333333", "3.3...3", "3...3.3", "3333333"},
       1,
       1,
       3,
       3,
       {"3333333", "3333333", "3333333", "3333333"}},
      {"other colours are not borders",
       {"3333333", "3.1.2.3", "3.....3", "3333333"},
       1,
       1,
       2,
       3,
       {"3333333", "3222223", "3222223", "3333333"}},
  };
  for (const auto& c : cases) {
    Screen s = screenIn(ScreenMode::Cga320x200);
    draw(s, 100, 100, c.setup);
    // Seeds are given relative to the art, so they move with the place it is drawn at.
    s.fill(100 + c.seedX, 100 + c.seedY, c.paint, c.border);
    const int w = static_cast<int>(c.setup[0].size());
    EXPECT_EQ(picture(s, 100, 100, w, static_cast<int>(c.setup.size())), c.expected) << c.what;
  }
}

TEST(ScreenFill, FillsTheWholeSixteenColourScreen) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  s.fill(320, 175, 5, 15);
  // ASSERT stops at the first wrong pixel; EXPECT could report up to 224000 of them.
  for (auto v : s.pixels()) ASSERT_EQ(v, 5);
  // A comb of one-pixel teeth: every other column is a separate run on
  // every row, the most seeds a fill can pile up.
  for (int x = 1; x < 640; x += 2) {
    for (int y = 0; y < 349; ++y) s.setPixel(x, y, 15);
  }
  // The teeth end at row 348, so row 349 joins all the gaps. From the top of column 0 the paint
  // has to go down, along that last row and up again to reach the tops of the other even columns.
  s.fill(0, 0, 9, 15);
  for (int x = 0; x < 640; x += 2) ASSERT_EQ(s.pixel(x, 0), 9);
  EXPECT_EQ(s.pixel(639, 349), 9);
}

TEST(ScreenBox, DrawsTheFourEdgesFromEitherCornerAndClips) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  // Colour 4 is drawn as 3 in this mode, which lets the same expected picture serve the second
  // box, given 3 and the opposite corners. The window starts one column left of the box, so
  // columns 2 to 6 appear at 1 to 5.
  s.box(2, 1, 6, 4, 4);
  const Art expected = {"........", ".33333..", ".3...3..", ".3...3..", ".33333..", "........"};
  EXPECT_EQ(picture(s, 1, 0, 8, 6), expected);
  Screen t = screenIn(ScreenMode::Cga320x200);
  t.box(6, 4, 2, 1, 3);
  EXPECT_EQ(picture(t, 1, 0, 8, 6), expected);

  Screen u = screenIn(ScreenMode::Cga320x200);
  // Only the right and bottom edges of this box reach the screen; of the next one, only the left
  // and top. The edges cut off must not be redrawn along the screen's border.
  u.box(-3, -2, 2, 1, 1);
  EXPECT_EQ(picture(u, 0, 0, 4, 3), (Art{"..1.", "111.", "...."}));
  u.box(315, 195, 400, 300, 2);
  EXPECT_EQ(picture(u, 314, 194, 6, 6),
            (Art{"......", ".22222", ".2....", ".2....", ".2....", ".2...."}));
}

TEST(ScreenBlocks, SizeRuleOfBothModes) {
  const struct {
    ScreenMode mode;
    int w, h;
    // The sizes follow 4 bytes plus the rows, each row rounded up to whole bytes: 2 bits a pixel
    // in the four-colour mode, and four planes of 1 bit in the other. So 47 by 36 is 4 + 12 * 36 =
    // 436, and 97 by 57 is 4 + 4 * 13 * 57 = 2968. The pairs 4 and 5, 8 and 9 sit on either side
    // of a byte boundary.
    std::size_t bytes;
  } cases[] = {{ScreenMode::Cga320x200, 47, 36, 436},    {ScreenMode::Ega640x350, 97, 57, 2968},
               {ScreenMode::Cga320x200, 4, 1, 5},        {ScreenMode::Cga320x200, 5, 1, 6},
               {ScreenMode::Ega640x350, 8, 2, 12},       {ScreenMode::Ega640x350, 9, 2, 20},
               {ScreenMode::Cga320x200, 320, 200, 16004}};
  for (const auto& c : cases) EXPECT_EQ(blockBytes(c.mode, c.w, c.h), c.bytes) << c.w;
}

TEST(ScreenBlocks, CaptureAndPasteCopyTheBlock) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  const Art art = {"12.", "3F4", ".5C", "678"};
  draw(s, 10, 10, art);
  BlockBuffer buffer(3604);
  s.capture(12, 13, 10, 10, buffer);  // corners in either order, both included
  EXPECT_EQ(buffer.width(), 3);
  EXPECT_EQ(buffer.height(), 4);
  const auto pastes = s.pastes();
  s.paste(637, 346, buffer);  // flush with the bottom right corner
  EXPECT_EQ(picture(s, 637, 346, 3, 4), art);
  EXPECT_EQ(s.pastes(), pastes + 1);

  // Colours the four-colour mode lacks show as its highest.
  Screen four = screenIn(ScreenMode::Cga320x200);
  four.paste(0, 0, buffer);
  EXPECT_EQ(picture(four, 0, 0, 3, 4), (Art{"12.", "333", ".33", "333"}));
}

TEST(ScreenBlocks, ABufferTooSmallOrABlockOffTheScreenIsRefused) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  BlockBuffer exact(blockBytes(ScreenMode::Cga320x200, 47, 36));
  // A buffer of exactly the size needed is accepted, and one a byte shorter is refused and stays
  // empty.
  s.capture(0, 0, 46, 35, exact);
  BlockBuffer small(blockBytes(ScreenMode::Cga320x200, 47, 36) - 1);
  expectIllegal([&] { s.capture(0, 0, 46, 35, small); }, Site::CaptureBlock);
  EXPECT_TRUE(small.empty());
  // Each block goes one pixel past a different edge. At 11 by 11 it needs 4 + 3 * 11 = 37 bytes,
  // well within the buffer, so the refusal can come only from its position.
  for (auto [x0, y0, x1, y1] :
       {std::array{-1, 0, 10, 10}, {0, -1, 10, 10}, {310, 0, 320, 10}, {0, 190, 10, 200}}) {
    expectIllegal([&] { s.capture(x0, y0, x1, y1, exact); }, Site::CaptureBlock);
  }
  // Large enough, but nothing has been captured into it, so there is no block to paste.
  BlockBuffer never(3604);
  expectIllegal([&] { s.paste(0, 0, never); }, Site::PasteBlock);
}

TEST(ScreenBlocks, AFortySevenWideBlockPastesAt273ButNot274) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  s.box(0, 0, 46, 35, 2);
  BlockBuffer buffer(3604);
  s.capture(0, 0, 46, 35, buffer);
  // The last place that fits: 273 + 47 = 320 and 164 + 36 = 200. The corner of the box then lands
  // on the screen's last pixel.
  s.paste(273, 164, buffer);
  EXPECT_EQ(s.pixel(319, 199), 2);
  EXPECT_EQ(s.pastes(), 1U);

  // Wipes the drawing so that ink found later can come only from a refused paste. The paste count
  // is not reset by this, as the last check still expects 1.
  s.clear();
  for (auto [x, y] : {std::pair{274, 0}, {0, 165}, {-1, 0}, {0, -1}, {32767, 32767}}) {
    expectIllegal([&] { s.paste(x, y, buffer); }, Site::PasteBlock);
  }
  EXPECT_EQ(inkCount(s), 0) << "a refused paste draws nothing";
  EXPECT_EQ(s.pastes(), 1U);
}

TEST(ScreenText, CharactersAreDrawnInTheHighestColourOnBlack) {
  for (ScreenMode mode : {ScreenMode::Cga320x200, ScreenMode::Ega640x350}) {
    Screen s = screenIn(mode);
    // Rows and columns of text count from 1, and putChar takes the row first, unlike the pixel
    // calls, which take x first. Row 5, column 3 therefore starts 4 cells down and 2 across.
    const ModeGeometry& g = s.geometry();
    const int left = 2 * g.cellWidth;  // column 3
    const int top = 4 * g.cellHeight;  // row 5
    for (int y = top; y < top + g.cellHeight; ++y) {
      // The cell is filled beforehand with 1, which is neither black nor the highest colour in
      // either mode, so a character that drew its strokes but left the background alone would be
      // caught.
      for (int x = left; x < left + g.cellWidth; ++x) s.setPixel(x, y, 1);
    }
    s.putChar(5, 3, 'A');
    int ink = 0, paper = 0;
    for (int y = top; y < top + g.cellHeight; ++y) {
      for (int x = left; x < left + g.cellWidth; ++x) {
        const int v = s.pixel(x, y);
        EXPECT_TRUE(v == 0 || v == s.highestColour()) << v;
        ink += v != 0;
        paper += v == 0;
      }
    }
    EXPECT_GT(ink, 8);
    EXPECT_GT(paper, ink);
    EXPECT_EQ(inkCount(s), ink) << "nothing outside the cell";
    EXPECT_EQ(s.charAt(5, 3), 'A');
    // Blanks before a character are kept, those after it dropped.
    EXPECT_EQ(s.textRow(5), "  A");

    s.putChar(5, 3, ' ');
    EXPECT_EQ(inkCount(s), 0);
    s.putChar(5, 3, '\x01');
    EXPECT_EQ(inkCount(s), 0) << "characters without a glyph are blank";
  }
}

TEST(ScreenText, CallsOutsideTheGridAreIgnored) {
  Screen s = screenIn(ScreenMode::Cga320x200);
  // The grid here is 25 rows of 40 columns counted from 1, so 0, 26 and 41 are the nearest values
  // outside it.
  for (auto [row, column] : {std::pair{0, 1}, {1, 0}, {26, 1}, {1, 41}, {-5, -5}}) {
    s.putChar(row, column, 'W');
    EXPECT_EQ(s.charAt(row, column), ' ');
  }
  EXPECT_EQ(inkCount(s), 0);
  EXPECT_EQ(s.textRow(0), "");
  EXPECT_EQ(s.textRow(26), "");
  // A screen whose mode has not been set must accept text calls too and show no text.
  Screen none;
  none.putChar(1, 1, 'W');
  EXPECT_EQ(none.textRow(1), "");
}

TEST(ScreenText, ScrollingMovesTextAndPixelsUpAndBlanksTheLastRow) {
  Screen s = screenIn(ScreenMode::Ega640x350);
  const ModeGeometry& g = s.geometry();
  for (int row = 1; row <= 25; ++row) {
    const std::string text = "row " + std::to_string(row);
    for (std::size_t i = 0; i < text.size(); ++i) s.putChar(row, static_cast<int>(i) + 1, text[i]);
  }
  // Its radius of 3 is flattened to 2 up and down, so it stays within text row 3. Being no
  // character, it can arrive in row 2 only if the pixels themselves are moved, not redrawn from
  // the text.
  s.ellipse(600, 2 * g.cellHeight + 5, 3, 7, std::nullopt);  // a drawing in row 3
  const Art row3 = picture(s, 0, 2 * g.cellHeight, g.width, g.cellHeight);
  const Art row25 = picture(s, 0, 24 * g.cellHeight, g.width, g.cellHeight);

  // Both ends of the range are included: rows 2 to 24 move up one, row 1 is lost, row 24 is
  // blanked, and row 25, outside the range, keeps its text and pixels.
  s.scrollRows(1, 24);
  EXPECT_EQ(s.textRow(1), "row 2");
  EXPECT_EQ(s.textRow(23), "row 24");
  EXPECT_EQ(s.textRow(24), "");
  EXPECT_EQ(s.textRow(25), "row 25");
  EXPECT_EQ(picture(s, 0, 1 * g.cellHeight, g.width, g.cellHeight), row3);
  EXPECT_EQ(picture(s, 0, 24 * g.cellHeight, g.width, g.cellHeight), row25);
  EXPECT_EQ(picture(s, 0, 23 * g.cellHeight, g.width, g.cellHeight),
            Art(static_cast<std::size_t>(g.cellHeight), std::string(640, '.')));

  // A range of one row has nothing to move up and is just blanked. Row 6 has held "row 7" since
  // the first scroll and must still do so.
  s.scrollRows(5, 5);
  EXPECT_EQ(s.textRow(5), "");
  EXPECT_EQ(s.textRow(6), "row 7");
}

}  // namespace
}  // namespace sphera
