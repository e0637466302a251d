// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/mask_fill.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "platform/pixel_row.h"

namespace sphera {
namespace {

using Bits = std::uint64_t;

// The widest row, in words, for the scratch rows on the stack.
constexpr int kMostWords = MaskFill::kWidest / MaskFill::kBlock;

// Every kStepsLookedAt steps from a row, the fill looks at how many runs
// they reached, and gives up on rows below kFewRuns: down a winding
// corridor each step reaches one, which the fill run by run goes down
// many times as fast; through noise, even at its end, two or more.
constexpr int kStepsLookedAt = 256;
constexpr long kFewRuns = 3 * kStepsLookedAt / 2;

// The bits of `open` reached from `from` downwards (towards bit 0) without
// leaving `open`, by shifts that double in length: after each, `through`
// holds the bits from which that many bits below are all open.
Bits spreadDown(Bits from, Bits through) {
  for (int shift = 1; shift < 64; shift *= 2) {
    from |= through & (from >> shift);
    through &= through >> shift;
  }
  return from;
}

// Words first..last of a row.
struct Words {
  int first;
  int last;
};

// Into `runs`, the whole runs of `open` holding a bit of `seeds` (each a
// bit of `open`, all in the words `with`), bit 0 of word 0 a row's first
// pixel; gives the words written, which are `with` and those the runs go
// on into.
Words wholeRuns(const Bits* seeds, const Bits* open, Bits* runs, int words, Words with) {
  // Upwards: a seed added to its run carries through the run's bits above
  // it, clearing them, and on into the next word while the run goes on;
  // the bits the sum changed are those. (Two seeds in one run: the second
  // is added where the first's carry has cleared it, and is put back.)
  bool carry = false;
  int k = with.first;
  for (; k < words && (k <= with.last || carry); ++k) {
    const Bits seed = k <= with.last ? seeds[k] : 0;
    Bits sum = 0;
    const bool out = __builtin_add_overflow(open[k], seed, &sum);
    const bool outAgain = __builtin_add_overflow(sum, Bits{carry}, &sum);
    carry = out || outAgain;
    runs[k] = ((sum ^ open[k]) & open[k]) | seed;
  }
  const int last = k - 1;
  // Downwards no carry helps: word by word from the last seed's, each
  // word's run going on into the word below when it reaches its first bit.
  Bits in = 0;
  for (k = with.last; k >= 0 && (k >= with.first || in != 0); --k) {
    const Bits seed = k >= with.first ? seeds[k] : 0;
    const Bits down = spreadDown(seed | (in & open[k]), open[k]);
    runs[k] = k >= with.first ? runs[k] | down : down;
    in = (down & 1) << 63;
  }
  return {k + 1, last};
}

// Into `from`, a row's fresh bits in runs to be spread from (runs wholly of
// the paint colour are painted, not spread from), clearing them; gives the
// words that hold any, last -1 if none.
Words takeSpreadable(Bits* fresh, const Bits* live, Bits* from, int words) {
  Words with{words, -1};
  for (int k = 0; k < words; ++k) {
    from[k] = fresh[k] & live[k];
    fresh[k] = 0;
    if (from[k] != 0) {
      with.first = std::min(with.first, k);
      with.last = k;
    }
  }
  return with;
}

// Bits xl..xr of a row.
void setColumns(Bits* row, int xl, int xr) {
  for (int k = xl / 64; k <= xr / 64; ++k) {
    const int from = k == xl / 64 ? xl % 64 : 0;
    const int to = k == xr / 64 ? xr % 64 : 63;
    row[k] |= (~Bits{0} >> (63 - to)) & (~Bits{0} << from);
  }
}

}  // namespace

void MaskFill::setSize(int width, int height) {
  if (width == width_ && height == height_) return;
  const std::size_t words = static_cast<std::size_t>(width / kBlock) * height;
  open_.assign(words, 0);
  live_.assign(words, 0);
  reached_.assign(words, 0);
  fresh_.assign(words, 0);
  known_.assign(static_cast<std::size_t>(height), 0);
  dirty_.assign(static_cast<std::size_t>(height + 63) / 64, 0);
  width_ = width;
  height_ = height;
  words_ = width / kBlock;
}

void MaskFill::know(int y) {
  if (known_[y] != 0) return;
  Bits other[kMostWords];
  pixel_row_detail::rowMasker(pixels_ + static_cast<std::ptrdiff_t>(y) * width_, words_, border_,
                              paint_, rowOf(open_, y), other);
  wholeRuns(other, rowOf(open_, y), rowOf(live_, y), words_, {0, words_ - 1});
  known_[y] = 1;
  firstKnown_ = std::min(firstKnown_, y);
  lastKnown_ = std::max(lastKnown_, y);
}

void MaskFill::reach(int y, const Bits* seeds, int first, int last) {
  Bits* const reached = rowOf(reached_, y);
  Bits* const fresh = rowOf(fresh_, y);
  const Bits* const open = rowOf(open_, y);
  Bits newSeeds[kMostWords];
  Words with{words_, -1};
  for (int k = first; k <= last; ++k) {
    newSeeds[k] = seeds[k] & open[k] & ~reached[k];
    if (newSeeds[k] != 0) {
      with.first = std::min(with.first, k);
      with.last = k;
    }
  }
  if (with.last < 0) return;
  Bits runs[kMostWords];
  const Words written = wholeRuns(newSeeds, open, runs, words_, with);
  for (int k = written.first; k <= written.last; ++k) {
    reached[k] |= runs[k];
    fresh[k] |= runs[k];
    // Where a run starts; one going on from the word before is counted
    // again, which matters little.
    newRuns_ += std::popcount(runs[k] & ~(runs[k] << 1));
  }
  markDirty(y);
}

void MaskFill::spreadFrom(int y) {
  dirty_[y / 64] &= ~(Bits{1} << (y % 64));
  Bits from[kMostWords];
  const Words with = takeSpreadable(rowOf(fresh_, y), rowOf(live_, y), from, words_);
  if (with.last < 0) return;
  for (const int beside : {y - 1, y + 1}) {
    if (beside < 0 || beside >= height_) continue;
    know(beside);
    reach(beside, from, with.first, with.last);
  }
}

int MaskFill::dirtyBelow(int y) const {
  for (int k = y / 64; k < static_cast<int>(dirty_.size()); ++k) {
    Bits rows = dirty_[k];
    if (k == y / 64) rows &= ~Bits{0} << (y % 64);
    if (rows != 0) return k * 64 + std::countr_zero(rows);
  }
  return -1;
}

int MaskFill::dirtyAbove(int y) const {
  for (int k = y / 64; k >= 0; --k) {
    Bits rows = dirty_[k];
    if (k == y / 64) rows &= ~Bits{0} >> (63 - y % 64);
    if (rows != 0) return k * 64 + 63 - std::countl_zero(rows);
  }
  return -1;
}

void MaskFill::leaveSegments() {
  left_.clear();
  for (int y = firstKnown_; y <= lastKnown_; ++y) {
    if (known_[y] == 0) continue;
    Bits from[kMostWords];
    takeSpreadable(rowOf(fresh_, y), rowOf(live_, y), from, words_);
    // Run by run: from each first bit set to the next bit clear.
    for (int x = 0; x < width_;) {
      const int k = x / 64;
      const Bits set = from[k] & (~Bits{0} << (x % 64));
      if (set == 0) {
        x = (k + 1) * 64;
        continue;
      }
      const int xl = k * 64 + std::countr_zero(set);
      int xr = xl;
      for (int j = xl / 64; j < words_; ++j) {
        const Bits clear = ~from[j] & (j == xl / 64 ? ~Bits{0} << (xl % 64) : ~Bits{0});
        if (clear != 0) {
          xr = j * 64 + std::countr_zero(clear) - 1;
          break;
        }
        xr = j * 64 + 63;
      }
      if (y > 0) left_.push_back({y - 1, xl, xr, -1});
      if (y + 1 < height_) left_.push_back({y + 1, xl, xr, 1});
      x = xr + 2;
    }
  }
}

void MaskFill::paintReached() {
  for (int y = firstKnown_; y <= lastKnown_; ++y) {
    if (known_[y] == 0) continue;
    pixel_row_detail::maskPainter(pixels_ + static_cast<std::ptrdiff_t>(y) * width_,
                                  rowOf(reached_, y), words_, paint_);
  }
  forget();
}

void MaskFill::forget() {
  for (int y = firstKnown_; y <= lastKnown_; ++y) {
    if (known_[y] == 0) continue;
    std::fill_n(rowOf(reached_, y), words_, Bits{0});
    std::fill_n(rowOf(fresh_, y), words_, Bits{0});
    known_[y] = 0;
  }
  std::fill(dirty_.begin(), dirty_.end(), Bits{0});
}

std::span<const FillSegment> MaskFill::run(std::uint8_t* pixels, int width, int height,
                                           std::uint8_t paint, std::uint8_t border,
                                           std::span<const FillSegment> pending) {
  setSize(width, height);
  firstKnown_ = height;
  lastKnown_ = -1;
  try {
    return spread(pixels, paint, border, pending);
  } catch (...) {
    // Only the segments left can throw, as they grow: the rows must hold
    // nothing for the next fill.
    forget();
    throw;
  }
}

std::span<const FillSegment> MaskFill::spread(std::uint8_t* pixels, std::uint8_t paint,
                                              std::uint8_t border,
                                              std::span<const FillSegment> pending) {
  pixels_ = pixels;
  paint_ = paint;
  border_ = border;
  left_.clear();
  // The segments as seeds, gathered a row at a time in the rows' fresh
  // bits, which hold nothing yet.
  for (const FillSegment& segment : pending) {
    know(segment.y);
    setColumns(rowOf(fresh_, segment.y), segment.xl, segment.xr);
  }
  for (int y = firstKnown_; y <= lastKnown_; ++y) {
    if (known_[y] == 0) continue;
    Bits seeds[kMostWords];
    std::copy_n(rowOf(fresh_, y), words_, seeds);
    std::fill_n(rowOf(fresh_, y), words_, Bits{0});
    reach(y, seeds, 0, words_ - 1);
  }
  // Down the screen and back up, each row spread from as it is passed: what
  // it spreads to the row it goes on to is spread on in the same pass.
  int steps = 0;
  newRuns_ = 0;
  const auto step = [&](int y) {
    spreadFrom(y);
    if (++steps % kStepsLookedAt != 0) return true;
    const bool worth = newRuns_ >= kFewRuns;
    newRuns_ = 0;
    return worth;
  };
  bool worth = true;
  for (bool spread = true; spread && worth;) {
    spread = false;
    for (int y = dirtyBelow(0); y >= 0 && worth; y = y + 1 < height_ ? dirtyBelow(y + 1) : -1) {
      worth = step(y);
      spread = true;
    }
    for (int y = dirtyAbove(height_ - 1); y >= 0 && worth; y = y > 0 ? dirtyAbove(y - 1) : -1) {
      worth = step(y);
      spread = true;
    }
  }
  if (!worth) leaveSegments();
  paintReached();
  return left_;
}

}  // namespace sphera
