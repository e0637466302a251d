// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The rest of a fill done a row at a time, with a bit for each pixel. In a
// wide region of short runs (noise, lattices of dots, checks) a fill that
// goes run by run finds each run from a segment of its own, and most of its
// time goes on branches that go either way at random; here one step spreads
// everything newly reached in a row to the rows beside it, 64 pixels in a
// few instructions, whatever the runs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sphera {

// Columns xl..xr of row y, still to be looked at by the fill, which the run
// that found them borders on row y - dy. Whole ints, so that a segment
// pushed and at once taken back is read as it was written.
struct FillSegment {
  int y;
  int xl;
  int xr;
  int dy;
};

class MaskFill {
 public:
  // Rows a whole number of these pixels wide, up to kWidest, can be filled
  // here.
  static constexpr int kBlock = 64;
  static constexpr int kWidest = 1024;

  // Goes on with a fill in `paint` bounded by `border`, over a screen of
  // `width` x `height` pixels holding no fill marks, from the segments it
  // has still to look at: every run reaching into one is painted, and
  // spread from if it held another colour than the paint, as the fill
  // would. Runs painted already were spread from already, or are on their
  // way to be.
  //
  // Where a row's step comes to reach few runs (a winding corridor, whose
  // runs are found one from another whatever the way), it stops: what it
  // reached is painted, and the segments that the runs not yet spread from
  // give are left for the fill to go on with, run by run.
  std::span<const FillSegment> run(std::uint8_t* pixels, int width, int height, std::uint8_t paint,
                                   std::uint8_t border, std::span<const FillSegment> pending);

 private:
  using Bits = std::uint64_t;

  void setSize(int width, int height);
  std::span<const FillSegment> spread(std::uint8_t* pixels, std::uint8_t paint, std::uint8_t border,
                                      std::span<const FillSegment> pending);
  // Clears every row made, for the next fill.
  void forget();
  Bits* rowOf(std::vector<Bits>& rows, int y) {
    return rows.data() + static_cast<std::ptrdiff_t>(y) * words_;
  }
  // Makes row y's masks, if not made yet.
  void know(int y);
  // Spreads what row y reached since it was last spread from to the rows
  // beside it.
  void spreadFrom(int y);
  // Takes the runs of row y holding one of the bits of `seeds`, all in
  // words first..last, as reached.
  void reach(int y, const Bits* seeds, int first, int last);
  void markDirty(int y) { dirty_[y / 64] |= Bits{1} << (y % 64); }
  // The first row from y on, downwards or upwards, with something to
  // spread, or -1.
  int dirtyBelow(int y) const;
  int dirtyAbove(int y) const;
  // Leaves, for each run reached and not yet spread from, its segments in
  // the rows beside it.
  void leaveSegments();
  // Paints what was reached and forgets the rows.
  void paintReached();

  std::uint8_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int words_ = 0;
  std::uint8_t paint_ = 0;
  std::uint8_t border_ = 0;
  // For each row, words_ words: where it holds no border; its runs that
  // hold a pixel of neither colour, which are spread from when reached;
  // what the fill has reached; what of that it has still to spread from.
  std::vector<Bits> open_;
  std::vector<Bits> live_;
  std::vector<Bits> reached_;
  std::vector<Bits> fresh_;
  // Whether a row's masks are made, and the rows between which they are.
  std::vector<std::uint8_t> known_;
  int firstKnown_ = 0;
  int lastKnown_ = -1;
  // A bit for each row with something to spread.
  std::vector<Bits> dirty_;
  // Runs reached since the fill last looked at how much its steps reach.
  long newRuns_ = 0;
  std::vector<FillSegment> left_;
};

}  // namespace sphera
