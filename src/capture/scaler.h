// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Enlarging the indexed screen to the window's picture, sharp: as if each
// screen pixel were first made a block of whole multiples (at least the
// picture's size) and that were then smoothed down to the picture. Pixels
// stay crisp squares of even size, and only the seams between them blend.
//
// Works by regions, so a frame that changed a small part of the screen costs
// only that part.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sphera {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

class SharpScaler {
 public:
  void configure(int sourceWidth, int sourceHeight, int pictureWidth, int pictureHeight);
  int pictureWidth() const { return static_cast<int>(columns_.size()); }
  int pictureHeight() const { return static_cast<int>(rows_.size()); }

  // The picture pixels that depend on the given source pixels.
  PixelRect pictureArea(const PixelRect& source) const;

  // Draws `area` of the picture from the indexed source, each index shown in
  // colours[index] (0xRRGGBB), into `out` whose first pixel is the picture's
  // top left and whose rows are `pitch` pixels apart.
  void render(std::span<const std::uint8_t> source, const std::array<std::uint32_t, 256>& colours,
              const PixelRect& area, std::uint32_t* out, int pitch);

 private:
  // One picture pixel along an axis: between source pixels a and b, with
  // weight (of b, out of 256).
  struct Tap {
    int a;
    int b;
    int weight;
  };
  static std::vector<Tap> taps(int source, int picture);
  static std::pair<int, int> span(const std::vector<Tap>& taps, int first, int last);
  void scaleRow(std::span<const std::uint8_t> sourceRow,
                const std::array<std::uint32_t, 256>& colours, const PixelRect& area,
                std::uint32_t* line) const;

  int sourceWidth_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint32_t> upper_;
  std::vector<std::uint32_t> lower_;
};

// The rectangle around every pixel that differs between two screens of the
// same size, `width` pixels a row.
PixelRect changedArea(std::span<const std::uint8_t> before, std::span<const std::uint8_t> after,
                      int width);

}  // namespace sphera
