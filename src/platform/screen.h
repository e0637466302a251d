// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated graphics screen: an indexed-colour framebuffer that also
// carries the text grid drawn on it.
//
// Coordinates are whole pixels, (0, 0) top left, y downwards; callers with
// real coordinates round them with `roundWhole` first. A colour above the
// mode's highest is drawn as the highest; a negative one is "Illegal function
// call".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/mask_fill.h"
#include "platform/numbers.h"

namespace sphera {

// Allocates on a cache line's boundary, so that every row of either screen
// (640 and 320 pixels, both whole lines) starts on one too and the fill's
// wide row painter stores block by block without splitting a line.
template <typename T>
struct LineAligned {
  using value_type = T;
  static constexpr std::align_val_t kLine{64};
  LineAligned() = default;
  template <typename U>
  explicit LineAligned(const LineAligned<U>& /*other*/) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kLine)); }
  void deallocate(T* p, std::size_t /*n*/) { ::operator delete(p, kLine); }
  friend bool operator==(LineAligned, LineAligned) { return true; }
};

enum class ScreenMode {
  None,        // the mode found at start: nothing shown yet
  Cga320x200,  // 4 colours, 40x25 text cells of 8x8
  Ega640x350,  // 16 colours, 80x25 text cells of 8x14
};

struct ModeGeometry {
  int width;
  int height;
  int colours;
  int textColumns;
  int textRows;
  int cellWidth;
  int cellHeight;
};

ModeGeometry geometryOf(ScreenMode mode);

// 0xRRGGBB for each palette entry of the mode.
std::span<const std::uint32_t> paletteOf(ScreenMode mode);

// Holds one captured block. Its capacity in bytes decides, by the machine's
// size rule, which blocks fit; the pixels themselves are kept one per byte.
class BlockBuffer {
 public:
  explicit BlockBuffer(std::size_t capacityBytes) : capacityBytes_(capacityBytes) {}

  std::size_t capacityBytes() const { return capacityBytes_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0; }

 private:
  friend class Screen;
  std::size_t capacityBytes_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// Bytes a w x h block needs in the given mode.
std::size_t blockBytes(ScreenMode mode, int width, int height);

// The columns [first, last) of a row that hold all the fill's marks in it.
struct FillSpan {
  int first = std::numeric_limits<int>::max();
  int last = 0;
};

class Screen {
 public:
  // Switches to `mode` and clears it; asking for the mode in force does nothing.
  void setMode(ScreenMode mode);
  ScreenMode mode() const { return mode_; }
  const ModeGeometry& geometry() const { return geometry_; }
  int width() const { return geometry_.width; }
  int height() const { return geometry_.height; }
  int highestColour() const { return geometry_.colours - 1; }

  // Every pixel 0 and every text cell blank.
  void clear();

  std::uint8_t pixel(int x, int y) const;
  // Off-screen pixels are skipped.
  void setPixel(int x, int y, int colour);

  // Outline of an ellipse of radius r. Without an aspect the mode's default
  // scaling is used. "Illegal function call" for a negative radius or aspect.
  void ellipse(int cx, int cy, int r, int colour, std::optional<Real> aspect);

  // Paints the 4-connected region of non-border pixels around the seed, run
  // by run. A run found wholly of the paint colour already is taken as done
  // and not spread from (the seed's own run excepted), so a fill can stop at
  // a patch of its own colour. A seed off the screen or on the border does
  // nothing.
  void fill(int x, int y, int paint, int border);

  // The four edges of the rectangle with corners (x0, y0) and (x1, y1).
  void box(int x0, int y0, int x1, int y1, int colour);

  // Corners included. "Illegal function call" when the block is not on the
  // screen or does not fit the buffer.
  void capture(int x0, int y0, int x1, int y1, BlockBuffer& buffer) const;
  // "Illegal function call", drawing nothing, when the block would not lie
  // wholly on the screen, or when nothing has been captured into the buffer.
  void paste(int x, int y, const BlockBuffer& buffer);

  // Text cells, rows and columns from 1. A glyph is drawn in the highest
  // colour on background 0 and the character is remembered for `textRow`.
  void putChar(int row, int column, char c);
  char charAt(int row, int column) const;
  // Moves rows first+1..last up by one (pixels and characters) and blanks `last`.
  void scrollRows(int first, int last);
  // The row's characters with trailing blanks dropped.
  std::string textRow(int row) const;

  // The text cursor, which the display adapter draws over the picture
  // itself: it is never in the pixels, so no snapshot shows it. Shown while
  // the console waits for a line to be typed, at the cell the next
  // character goes to.
  struct TextCursor {
    int row = 1;
    int column = 1;
  };
  void showCursor(int row, int column) { cursor_ = TextCursor{row, column}; }
  void hideCursor() { cursor_.reset(); }
  const std::optional<TextCursor>& cursor() const { return cursor_; }

  std::span<const std::uint8_t> pixels() const { return pixels_; }
  // Grows with every change, so a backend can tell whether to present.
  std::uint64_t changes() const { return changes_; }
  // Pastes so far: the strip's frame clock, which a backend may pace by.
  std::uint64_t pastes() const { return pastes_; }

 private:
  // Negative colours are refused, as the machine refused them, at `site`.
  int clampColour(int colour, Site site) const;
  bool onScreen(long x, long y) const {
    return x >= 0 && y >= 0 && x < geometry_.width && y < geometry_.height;
  }
  std::uint8_t& at(int x, int y) {
    return pixels_[static_cast<std::size_t>(y) * geometry_.width + x];
  }
  std::uint8_t at(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y) * geometry_.width + x];
  }

  ScreenMode mode_ = ScreenMode::None;
  ModeGeometry geometry_{};
  std::vector<std::uint8_t, LineAligned<std::uint8_t>> pixels_;
  std::vector<char> text_;
  // Kept from fill to fill so that a fill does not allocate as it goes.
  std::vector<FillSegment> fillSegments_;
  // For each row, where the fill at work has left marks; empty between fills.
  std::vector<FillSpan> fillMarked_;
  MaskFill fillByRows_;
  std::uint64_t changes_ = 0;
  std::uint64_t pastes_ = 0;
  std::optional<TextCursor> cursor_;
};

}  // namespace sphera
