// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated graphics screen: mode geometry and palettes, pixels, the
// outline, fill, box and block operations the viewer draws with, and the
// text cells the console writes to.
#include "platform/screen.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/failure.h"
#include "platform/font.h"
#include "platform/pixel_row.h"

namespace sphera {
namespace {

constexpr std::array<std::uint32_t, 4> kFourColours = {0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
constexpr std::array<std::uint32_t, 16> kSixteenColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::array<std::uint32_t, 1> kNoColours = {0x000000};

// Vertical scaling of an ellipse drawn without an aspect, in 256ths. The
// sixteen-colour screen's pixels are 0.73 times as wide as tall; the
// four-colour one's have a 5:6 shape, which gives 213.
constexpr int kDefaultScaleSixteen = 187;
constexpr int kDefaultScaleFour = 213;

// Reserved when a mode is set; enough for any fill the viewer makes, and the
// stack still grows (amortised) for a pathological picture.
constexpr std::size_t kFillSegmentsReserved = 4096;

// The first pixels of a run the fill paints one by one.
constexpr std::ptrdiff_t kByByte = 2;

// Runs at least this long found by the search are painted in the paint
// rather than marked, unless they reach further than kFarReach past the
// segment's columns.
constexpr std::ptrdiff_t kMarkedBelow = 32;
constexpr std::ptrdiff_t kFarReach = 16;

// A fill's start hands over to the general loop once this many rows in
// turn were each a single run filling its segment: a corridor, which that
// loop goes down faster.
constexpr int kStraightRows = 8;

// A fill goes on a row at a time once this many segments wait on its stack
// (a front as wide as a lattice of dots or noise makes, not a corridor or a
// maze), or once its textbook start has painted kManyRuns runs, none long
// and no corridor, with kWideStart waiting (noise; a slant, whose runs are
// found one from another, has one or two).
constexpr std::size_t kWideFront = 4096;
constexpr int kManyRuns = 1024;
constexpr std::ptrdiff_t kWideStart = 64;

// Marks are turned into paint over whole blocks of this many pixels from a
// row's start: a span widened so costs less than its ragged ends would.
constexpr int kMarkBlock = 32;

// Segments at least this wide are first tried as a stretch bordered at its
// ends, to be painted straight off (as most rows of an atom's disc are);
// narrower ones go to the general search, where the test would cost more
// than it saves.
constexpr std::ptrdiff_t kOpenStretch = 8;

// One fill, its state held here rather than in the screen, so that it stays
// in registers across the calls to the row painter.
class FillPass {
 public:
  FillPass(std::uint8_t* pixels, int width, int height, std::uint8_t paint, std::uint8_t border,
           std::vector<FillSegment>& segments, std::vector<FillSpan>& marked, MaskFill& byRows)
      : pixels_(pixels),
        width_(width),
        height_(height),
        paint_(paint),
        border_(border),
        segments_(segments),
        marked_(marked.data()),
        screenEnd_(pixels + static_cast<std::ptrdiff_t>(width) * height),
        byRows_(byRows),
        rowsFit_(width % MaskFill::kBlock == 0 && width <= MaskFill::kWidest) {
    if (segments_.size() < kFillSegmentsReserved) segments_.resize(kFillSegmentsReserved);
    base_ = segments_.data();
    top_ = base_;
    limit_ = base_ + segments_.size();
  }

  void run(int x, int y) {
    try {
      spreadFromSeed(x, y);
    } catch (...) {
      // Only the stack's growth can throw; no mark may stay on the screen.
      unmark();
      throw;
    }
    unmark();
  }

 private:
  void spreadFromSeed(int x, int y) {
    std::uint8_t* const line = pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
    const std::uint8_t* const leftBorder = findColourBackward(line, line + x, border_);
    const std::uint8_t* const rightBorder = findColour(line + x, line + width_, border_);
    // The seed's own run is painted and spread from even when it holds the
    // paint colour already.
    const int xl = leftBorder ? static_cast<int>(leftBorder - line) + 1 : 0;
    const int xr = static_cast<int>(rightBorder - line) - 1;
    std::fill(line + xl, line + xr + 1, paint_);
    if (y > 0) push({y - 1, xl, xr, -1});
    if (y + 1 < height_) push({y + 1, xl, xr, 1});
    if (xr - xl + 1 < kMarkedBelow && spreadSmall() && mayGoByRows()) spreadByRows();
    for (;;) {
      // One test for an empty stack and a wide front: the depth less one,
      // unsigned, is past kWideFront - 1 for both.
      if (static_cast<std::size_t>(top_ - base_) - 1 >= kWideFront - 1) {
        if (top_ == base_) break;
        if (mayGoByRows()) {
          spreadByRows();
          continue;
        }
      }
      // Field by field: the segment was most likely stored a moment ago,
      // field by field, and one wide load of it would have to wait for all
      // the stores.
      --top_;
      FillSegment segment{top_->y, top_->xl, top_->xr, top_->dy};
      while (scan(segment)) {
      }
    }
  }

  // Once tried, the fill by rows is not tried again, so that no fill goes
  // back and forth.
  bool mayGoByRows() const { return rowsFit_ && !rowsTried_; }

  // Hands the segments on the stack to the fill by rows, which paints what
  // they lead to, or gives back those to go on with run by run. Out of
  // line, as it is seldom called, to keep the fill's loop lean.
  [[gnu::noinline]] void spreadByRows() {
    rowsTried_ = true;
    unmark();
    const std::span<const FillSegment> left =
        byRows_.run(pixels_, width_, height_, paint_, border_, {base_, top_});
    top_ = base_;
    for (const FillSegment& segment : left) push(segment);
  }

  // Spreads as the textbook fill does, with no marks and none of the tests
  // for open stretches and corridors, while the runs found are short: in
  // noise, down slants and in an atom's small disc those tests cost more
  // than they save. Each run is looked along once as it is painted, which
  // also tells whether it held another colour than the paint. A run of
  // kMarkedBelow pixels or more (which the marks make cheap to find again;
  // every row of the whole width, the whole-row pass's, is one) or a
  // corridor of kStraightRows rows hands what is left to the general loop,
  // where a fill whose seed's run is that long starts. Out of line, so as
  // not to crowd that loop's registers.
  [[gnu::noinline]] bool spreadSmall() {
    // In locals: for all the compiler knows, a pixel stored may change the
    // members, which it would then load again after every one.
    std::uint8_t* const pixels = pixels_;
    const std::ptrdiff_t width = width_;
    const std::uint8_t border = border_;
    const std::uint64_t borders = pixel_row_detail::kEveryByte * border;
    const std::uint64_t paints = pixel_row_detail::kEveryByte * paint_;
    int runs = 0;
    while (top_ != base_) {
      --top_;
      FillSegment segment{top_->y, top_->xl, top_->xr, top_->dy};
      // Rows in turn, each a single run filling its segment.
      int straight = 0;
      for (;;) {
        std::uint8_t* const line = pixels + segment.y * width;
        std::uint8_t* const start = line + segment.xl;
        std::uint8_t* const stop = line + segment.xr + 1;
        std::uint8_t* at = start;
        while (at != stop && *at == border) ++at;
        if (at == stop) break;
        std::uint8_t* const end = line + width;
        // Read only once hasNext is set; clearing it for every row cost
        // noise fills 2 % more instructions.
        FillSegment next;
        bool hasNext = false;
        bool grown = false;
        std::uint8_t* first = at;
        if (at == start && at != line && at[-1] != border) {
          const std::uint8_t* const leftBorder = findColourBackward(line, at, border);
          first = leftBorder ? line + (leftBorder - line) + 1 : line;
        }
        PaintedStretch run{};
        for (;;) {
          if (!paintShortRun(first, end, borders, paints, run)) {
            run = paintUntilBorder(first, end, border, paint_);
            grown = grown || run.end - first >= kMarkedBelow;
          }
          if (run.changed) {
            spread(segment, line, first, run.end, next, hasNext);
            ++runs;
          }
          if (run.end >= stop) break;
          // Past the run's border, so that a later run has one before it.
          at = run.end + 1;
          while (at != stop && *at == border) ++at;
          if (at == stop) break;
          first = at;
        }
        straight = first == start && run.end == stop ? straight + 1 : 0;
        const bool wide = runs >= kManyRuns && top_ - base_ >= kWideStart;
        if (grown || straight == kStraightRows || wide) {
          if (hasNext) push(next);
          return wide;
        }
        if (!hasNext) break;
        segment = next;
      }
    }
    return false;
  }

  // Paints [first, end) in the paint up to its border, into `run`, if
  // that lies within the word from `first`; false, with nothing done, if
  // not. Most runs the textbook start finds do.
  static bool paintShortRun(std::uint8_t* first, const std::uint8_t* end, std::uint64_t borders,
                            std::uint64_t paints, PaintedStretch& run) {
    using namespace pixel_row_detail;
    if (std::endian::native != std::endian::little || end - first < 8) return false;
    // paintWordUntilBorder, less its case of a border first: a run's first
    // pixel never is one, and the test costs this loop a few hundredths.
    const std::uint64_t word = load(first);
    const int at = firstZeroByte(word ^ borders);
    if (at == 8) return false;
    const std::uint64_t before = ~0ULL >> (64 - 8 * at);
    store(first, (word & ~before) | (paints & before));
    run = {first + at, ((word ^ paints) & before) != 0};
    return true;
  }

  void push(const FillSegment& segment) {
    if (top_ == limit_) {
      const std::ptrdiff_t used = top_ - base_;
      segments_.resize(segments_.size() * 2);
      base_ = segments_.data();
      top_ = base_ + used;
      limit_ = base_ + segments_.size();
    }
    *top_++ = segment;
  }

  // Notes that row y holds marks over [first, last).
  void noteMarked(int y, int first, int last) {
    FillSpan& span = marked_[y];
    span.first = std::min(span.first, first);
    span.last = std::max(span.last, last);
    lowestMarked_ = std::min(lowestMarked_, y);
    highestMarked_ = std::max(highestMarked_, y);
  }

  // Gives the marked runs the paint colour, and leaves every row's span
  // empty for the next fill. The spans are widened to whole blocks of the
  // row, which holds no mark outside them.
  void unmark() {
    for (int y = lowestMarked_; y <= highestMarked_; ++y) {
      FillSpan& span = marked_[y];
      if (span.first >= span.last) continue;
      std::uint8_t* const line = pixels_ + static_cast<std::ptrdiff_t>(y) * width_;
      const int first = span.first & ~(kMarkBlock - 1);
      const int last = std::min(width_, (span.last + kMarkBlock - 1) & ~(kMarkBlock - 1));
      replaceFillMark(line + first, line + last, paint_);
      span = FillSpan{};
    }
    lowestMarked_ = height_;
    highestMarked_ = -1;
  }

  // Gives the run [first, last) of the segment's row, found to have held
  // another colour than the paint, its segments. One that reaches past the
  // segment pushes the row away in full and the row it was found from
  // beyond the segment's ends, to be looked at first while that row is
  // still in the cache. One that does not leaves the row away in `next`
  // (pushing what `next` held), to be looked at next without going
  // through the stack: down a slant or through noise most runs are such.
  void spread(const FillSegment& segment, const std::uint8_t* line, const std::uint8_t* first,
              const std::uint8_t* last, FillSegment& next, bool& hasNext) {
    const int xl = static_cast<int>(first - line);
    const int xr = static_cast<int>(last - line) - 1;
    const int back = segment.y - segment.dy;
    const int away = segment.y + segment.dy;
    const bool inRange = away >= 0 && away < height_;
    // Beside the segment's ends the row it was found from holds a border or
    // a pixel of the run that found it, which has been spread from: neither
    // needs a look.
    const bool left = xl < segment.xl - 1;
    const bool right = xr > segment.xr + 1;
    if (!left && !right) {
      if (!inRange) return;
      if (hasNext) push(next);
      next = {away, xl, xr, segment.dy};
      hasNext = true;
      return;
    }
    if (inRange) push({away, xl, xr, segment.dy});
    if (left) push({back, xl, segment.xl - 2, -segment.dy});
    if (right) push({back, segment.xr + 2, xr, -segment.dy});
  }

  // Paints every run of the segment's row that reaches into its columns and
  // held another colour than the paint, and gives it its segments. Leaves
  // in `segment` the one to look at next, if it says there is one.
  [[gnu::always_inline]] bool scan(FillSegment& segment) {
    std::uint8_t* line = pixels_ + static_cast<std::ptrdiff_t>(segment.y) * width_;
    std::uint8_t* start = line + segment.xl;
    std::uint8_t* stop = line + segment.xr + 1;
    FillSegment next{};
    bool hasNext = false;
    // Where the general search starts. Most segments found again start on
    // a border or a marked run, and the paths before it, which need an open
    // first pixel, are not tried.
    std::uint8_t* from = start;
    if (*start != border_ && *start != kFillMark) {
      // Rows of the whole width, end to end in memory, in one pass.
      if (segment.xl == 0 && segment.xr + 1 == width_ && width_ % kOpenRowBlock == 0) {
        const int ahead = segment.dy > 0 ? height_ - segment.y : segment.y + 1;
        const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(segment.dy) * width_;
        const PaintedRows rows = paintOpenRows(line, step, width_, ahead, border_, paint_);
        if (rows.rows > 0) {
          if (!rows.changed || rows.rows == ahead) return false;
          segment.y += rows.rows * segment.dy;
          line += rows.rows * step;
          start += rows.rows * step;
          stop += rows.rows * step;
        }
      }
      // Down an open stretch of the screen, row after row bordered where
      // the segment ends, without a segment pushed or taken back for each.
      bool cut = false;
      while (stop - start >= kOpenStretch && *start != border_ && *start != kFillMark &&
             (start == line || start[-1] == border_) &&
             (stop == line + width_ || *stop == border_)) {
        const PaintedStretch run = paintUntilBorder(start, stop, border_, paint_);
        if (run.end != stop) {
          if (run.changed) spread(segment, line, start, run.end, next, hasNext);
          from = run.end + 1;
          cut = true;
          break;
        }
        segment.y += segment.dy;
        if (!run.changed || segment.y < 0 || segment.y >= height_) return false;
        line += static_cast<std::ptrdiff_t>(segment.dy) * width_;
        start += static_cast<std::ptrdiff_t>(segment.dy) * width_;
        stop += static_cast<std::ptrdiff_t>(segment.dy) * width_;
      }
      if (!cut) {
        // One branch for the four tests, which in noise go either way at
        // random: their truths are combined as bits. The pixels beside the
        // ends are read clamped to the row.
        const auto bit = [](bool b) { return static_cast<unsigned>(b); };
        const bool bordered =
            (bit(*start != border_) & bit(*start != kFillMark) &
             (bit(segment.xl == 0) | bit(line[std::max(segment.xl - 1, 0)] == border_)) &
             (bit(segment.xr + 1 == width_) |
              bit(line[std::min(segment.xr + 1, width_ - 1)] == border_))) != 0;
        if (bordered && downCorridor(segment, line)) return false;
        from = start;
      }
    } else {
      // The first pixel, a border or part of a marked run, starts nothing:
      // a segment of one pixel is done (as most from a one-pixel gap are),
      // and so is one of two or three whose other pixels start nothing
      // either (as most are that a lattice's short runs give the open row
      // beside them, found by the first of them); a longer one is searched
      // from its second pixel, which down a slant is most often where the
      // next run starts.
      if (stop - start == 1) return false;
      const auto done = [this](std::uint8_t c) {
        return static_cast<unsigned>(c == border_) | static_cast<unsigned>(c == kFillMark);
      };
      if (stop - start <= 3 && (done(start[1]) & done(stop[-1])) != 0) return false;
      from = start + 1;
    }
    search(segment, line, from, next, hasNext);
    segment = next;
    return hasNext;
  }

  // Goes down a corridor narrower than an open stretch: row after row
  // bordered where the segment ends and holding no border between, each
  // painted with no segment pushed or taken back. False, with nothing done,
  // if the segment's row is not such a row. Out of line: the fill's own
  // loop keeps its registers for the search.
  [[gnu::noinline]] bool downCorridor(FillSegment segment, std::uint8_t* line) {
    using pixel_row_detail::load;
    using pixel_row_detail::zeroBytes;
    std::uint8_t* start = line + segment.xl;
    std::uint8_t* stop = line + segment.xr + 1;
    const std::ptrdiff_t width = stop - start;
    if (std::endian::native != std::endian::little || width == 1 || !wordAt(start)) {
      for (const std::uint8_t* p = start + 1; p != stop; ++p) {
        if (*p == border_) return false;
      }
      return paintDown(segment, line);
    }
    // A row, narrower than an open stretch, lies in the word from its first
    // pixel together with the pixel after it: it is looked at and painted a
    // word at a time, with no branch for each pixel. The word is written
    // back whole, its pixels past the corridor as they were; the next look
    // is a row away, so no load waits for that store.
    static_assert(kOpenStretch <= 8);
    const std::uint64_t within = ~0ULL >> (64 - 8 * width);
    const std::uint64_t borders = pixel_row_detail::kEveryByte * border_;
    const std::uint64_t paints = pixel_row_detail::kEveryByte * paint_;
    std::uint64_t word = load(start);
    if ((zeroBytes(word ^ borders) & within) != 0) return false;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(segment.dy) * width_;
    for (;;) {
      const bool changed = ((word ^ paints) & within) != 0;
      pixel_row_detail::store(start, (word & ~within) | (paints & within));
      segment.y += segment.dy;
      if (!changed || segment.y < 0 || segment.y >= height_) return true;
      line += step;
      start += step;
      stop += step;
      if (!wordAt(start)) {
        if (corridorRow(line, start, stop)) return paintDown(segment, line);
        push(segment);
        return true;
      }
      word = load(start);
      const std::uint64_t atBorder = zeroBytes(word ^ borders);
      if ((start != line && start[-1] != border_) || *start == kFillMark ||
          (atBorder & within) != 0 ||
          (stop != line + width_ && ((atBorder >> (8 * width)) & 0x80) == 0)) {
        // Left to the general search, as the run just painted would have.
        push(segment);
        return true;
      }
    }
  }

  // Paints the corridor down from the segment's row, which is one, pixel
  // by pixel.
  bool paintDown(FillSegment segment, std::uint8_t* line) {
    std::uint8_t* start = line + segment.xl;
    std::uint8_t* stop = line + segment.xr + 1;
    const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(segment.dy) * width_;
    for (;;) {
      bool changed = false;
      for (std::uint8_t* p = start; p != stop; ++p) {
        changed = changed || *p != paint_;
        *p = paint_;
      }
      segment.y += segment.dy;
      if (!changed || segment.y < 0 || segment.y >= height_) return true;
      line += step;
      start += step;
      stop += step;
      if (!corridorRow(line, start, stop)) {
        // Left to the general search, as the run just painted would have.
        push(segment);
        return true;
      }
    }
  }

  // Whether the word from p lies on the screen.
  bool wordAt(const std::uint8_t* p) const { return screenEnd_ - p >= 8; }

  // Whether [start, stop) is one run, not yet marked, bordered at both ends.
  bool corridorRow(const std::uint8_t* line, const std::uint8_t* start,
                   const std::uint8_t* stop) const {
    if ((start != line && start[-1] != border_) || (stop != line + width_ && *stop != border_) ||
        *start == kFillMark) {
      return false;
    }
    for (const std::uint8_t* p = start; p != stop; ++p) {
      if (*p == border_) return false;
    }
    return true;
  }

  // Whether the run [first, last) of the segment's row reaches no more than
  // kFarReach pixels past the segment's columns, both sides together.
  static bool keepsNear(const FillSegment& segment, const std::uint8_t* line,
                        const std::uint8_t* first, const std::uint8_t* last) {
    const std::ptrdiff_t before = std::max<std::ptrdiff_t>(segment.xl - (first - line), 0);
    const std::ptrdiff_t after = std::max<std::ptrdiff_t>((last - line) - (segment.xr + 1), 0);
    return before + after <= kFarReach;
  }

  // The runs that reach into the segment's columns from s on; a run at the
  // segment's left end is looked at to its own left end.
  [[gnu::always_inline]] void search(const FillSegment& segment, std::uint8_t* const line,
                                     std::uint8_t* s, FillSegment& next, bool& hasNext) {
    std::uint8_t* const end = line + width_;
    std::uint8_t* const start = line + segment.xl;
    std::uint8_t* const stop = line + segment.xr + 1;
    // The runs are found left to right, so the last one marked ends last.
    std::uint8_t* markedFirst = end;
    std::uint8_t* markedLast = line;
    while (s < stop) {
      // Borders and marked runs are passed over eight pixels at a time.
      std::uint8_t* const q = line + (findNeither(s, stop, end, border_, kFillMark) - line);
      if (q == stop) break;
      // The pixel before q is a border unless q is the segment's left end,
      // where the run may reach further.
      std::uint8_t* first = q;
      if (q == start && q != line && q[-1] != border_) {
        const std::uint8_t* const leftBorder = findColourBackward(line, q, border_);
        first = leftBorder ? line + (leftBorder - line) + 1 : line;
      }
      if (*q == paint_) {
        // Taken as done if its run is wholly of the paint colour: one this
        // fill painted without marks, or one it must not pass. A long one
        // reaching far past the segment is marked now, as a painted run
        // would be, so that finding it again (as a long row is, from every
        // gap beside it) costs one look; a short one costs little to look
        // along again.
        std::uint8_t* const other = line + (findOther(q, end, end, paint_) - line);
        if ((other == end || *other == border_) && findOther(first, q, q, paint_) == q) {
          if (other - first >= kMarkedBelow && !keepsNear(segment, line, first, other)) {
            std::fill(first, other, kFillMark);
            markedFirst = std::min(markedFirst, first);
            markedLast = other;
          }
          s = other + 1;
          continue;
        }
      }
      // Most runs are a pixel or two, painted here before a row painter is
      // called; the pixels before q are no border. A long run that keeps to
      // about the segment's columns, as an atom's disc does row after row,
      // is painted in the paint itself: few such are found again and need
      // the look along them, and marks would cost a second pass. One that
      // reaches further than kFarReach past them is marked, as it will be
      // found again from the gaps beside it.
      std::uint8_t* last = first;
      if (stop - start >= kMarkedBelow && q - start <= kFarReach) {
        // A long segment most often finds long runs: painted in the paint,
        // in one pass, and marked after only if short or far-reaching.
        last = paintUntilBorder(first, end, border_, paint_).end;
        if (last - first >= kMarkedBelow && keepsNear(segment, line, first, last)) {
          spread(segment, line, first, last, next, hasNext);
          s = last + 1;
          continue;
        }
        std::fill(first, last, kFillMark);
      } else if (q - first >= kByByte) {
        last = paintUntilBorder(first, end, border_, kFillMark).end;
      } else {
        do {
          *last++ = kFillMark;
        } while (last != end && *last != border_ && last - q < kByByte);
        if (last - q == kByByte && last != end && *last != border_) {
          last = paintUntilBorder(last, end, border_, kFillMark).end;
        }
      }
      markedFirst = std::min(markedFirst, first);
      markedLast = last;
      spread(segment, line, first, last, next, hasNext);
      s = last + 1;
    }
    if (markedFirst < markedLast) {
      noteMarked(segment.y, static_cast<int>(markedFirst - line),
                 static_cast<int>(markedLast - line));
    }
  }

  std::uint8_t* const pixels_;
  const int width_;
  const int height_;
  const std::uint8_t paint_;
  const std::uint8_t border_;
  std::vector<FillSegment>& segments_;
  FillSegment* base_;
  FillSegment* top_;
  FillSegment* limit_;
  FillSpan* const marked_;
  const std::uint8_t* const screenEnd_;
  MaskFill& byRows_;
  const bool rowsFit_;
  bool rowsTried_ = false;
  int lowestMarked_ = height_;
  int highestMarked_ = -1;
};

}  // namespace

ModeGeometry geometryOf(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Cga320x200:
      return {320, 200, 4, 40, 25, 8, 8};
    case ScreenMode::Ega640x350:
      return {640, 350, 16, 80, 25, 8, 14};
    case ScreenMode::None:
      break;
  }
  return {0, 0, 1, 0, 0, 0, 0};
}

std::span<const std::uint32_t> paletteOf(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Cga320x200:
      return kFourColours;
    case ScreenMode::Ega640x350:
      return kSixteenColours;
    case ScreenMode::None:
      break;
  }
  return kNoColours;
}

std::size_t blockBytes(ScreenMode mode, int width, int height) {
  // The four-colour screen packs four 2-bit pixels to a byte in one plane;
  // the sixteen-colour one keeps four planes of 1-bit pixels.
  const std::size_t bitsPerPixel = mode == ScreenMode::Cga320x200 ? 2 : 1;
  const std::size_t planes = mode == ScreenMode::Ega640x350 ? 4 : 1;
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const auto h = static_cast<std::size_t>(std::max(height, 0));
  return 4 + h * planes * ((w * bitsPerPixel + 7) / 8);
}

void Screen::setMode(ScreenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  geometry_ = geometryOf(mode);
  cursor_.reset();
  pixels_.assign(static_cast<std::size_t>(geometry_.width) * geometry_.height, 0);
  text_.assign(static_cast<std::size_t>(geometry_.textColumns) * geometry_.textRows, ' ');
  fillSegments_.reserve(kFillSegmentsReserved);
  fillMarked_.assign(static_cast<std::size_t>(geometry_.height), FillSpan{});
  ++changes_;
}

void Screen::clear() {
  // A byte, not an int, so that the fill is one block write.
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  std::fill(text_.begin(), text_.end(), ' ');
  ++changes_;
}

std::uint8_t Screen::pixel(int x, int y) const { return onScreen(x, y) ? at(x, y) : 0; }

void Screen::setPixel(int x, int y, int colour) {
  const int c = clampColour(colour, Site::SetPixel);
  if (!onScreen(x, y)) return;
  at(x, y) = static_cast<std::uint8_t>(c);
  ++changes_;
}

void Screen::ellipse(int cx, int cy, int r, int colour, std::optional<Real> aspect) {
  if (r < 0) fail(Fault::IllegalFunctionCall, Site::Ellipse);
  const auto c = static_cast<std::uint8_t>(clampColour(colour, Site::Ellipse));
  // Below 1 the aspect squeezes the ellipse vertically, above 1 sideways;
  // either way one axis is scaled by f/256 with f at most 256.
  std::int64_t f = mode_ == ScreenMode::Ega640x350 ? kDefaultScaleSixteen : kDefaultScaleFour;
  bool sideways = false;
  if (aspect) {
    if (*aspect < 0) fail(Fault::IllegalFunctionCall, Site::Ellipse);
    sideways = *aspect > 1;
    f = sideways ? roundWhole(divide(256, *aspect)) : roundWhole(256 * *aspect);
  }
  const auto scaled = [f](std::int64_t v) { return (v * f + 128) / 256; };
  const auto plot = [&](std::int64_t x, std::int64_t y) {
    if (x >= 0 && y >= 0 && x < width() && y < height()) {
      at(static_cast<int>(x), static_cast<int>(y)) = c;
    }
  };
  const auto plotMirrored = [&](std::int64_t dx, std::int64_t dy) {
    plot(cx + dx, cy + dy);
    plot(cx - dx, cy + dy);
    plot(cx + dx, cy - dy);
    plot(cx - dx, cy - dy);
  };
  std::int64_t x = 0;
  std::int64_t y = r;
  std::int64_t d = 1 - y;
  for (;;) {
    if (sideways) {
      plotMirrored(scaled(y), x);
      plotMirrored(scaled(x), y);
    } else {
      plotMirrored(x, scaled(y));
      plotMirrored(y, scaled(x));
    }
    if (x >= y) break;
    if (d >= 0) {
      d += 2 * (x - y) + 5;
      --y;
    } else {
      d += 2 * x + 3;
    }
    ++x;
  }
  ++changes_;
}

// The fill works from an explicit stack of segments: stretches of a row
// still to be looked at, each as wide as the run that found them (or the
// part of it beyond the run that found that one), as the textbook scanline
// fill keeps them. Borders never change while it works (paint in the border
// colour turns whole runs into border), so a run's extent is settled when it
// is found, and a run is painted whole in the pass that finds its end. Only
// a run that held a colour other than the paint gives segments: the row
// away in its full width, the row it was found from beyond the segment's
// ends. So every run is either as it was or wholly painted when it is
// looked at, and one wholly of the paint colour is one this fill has been
// to or one it must not pass: which pixels end up painted does not depend
// on the order, as a run is painted when a chain of runs not wholly of the
// paint colour leads to it from the seed's.
//
// Where the textbook fill takes a pixel of the paint colour as done, this
// one must know that the pixel's whole run is, which can mean a look along
// the run beyond the segment, as far as it reaches. So the runs the general
// search finds are painted in a mark that no screen colour uses, and turned
// into the paint when the fill ends: a marked pixel is done, as the
// textbook's painted pixel is, at the cost of one look. Only runs painted
// without it need the look along them: the seed's, the open stretches and
// corridors below, and long runs that keep to about their segment's
// columns (an atom's disc row after row), all seldom found again, where
// marks would cost a second pass; and runs of the paint colour found on
// the screen. Once looked at in full they are marked too, unless long and
// near.
//
// A fill starts the textbook's way (spreadSmall): runs painted in the paint
// straight off, each looked along in full as it is painted, with no marks
// and none of the tests for stretches and corridors below. Fills of short
// runs (noise, slants, an atom's small disc) are done so at the least
// cost; the first run of kMarkedBelow pixels or more (every row of the
// whole width is one) or the first corridor of kStraightRows rows hands the
// rest to the general loop, where a fill whose seed's run is that long
// starts. Every run that start paints is shorter than kMarkedBelow but in
// the segment that hands over, and so is every segment it looks at but the
// seed's two, so it looks at a bounded number of pixels for each it paints.
//
// A wide region of short runs (noise, a lattice of dots, checks) is gone on
// with a row at a time, with a bit for each pixel (MaskFill): once
// kWideFront segments wait on the stack, or once the textbook start has
// painted kManyRuns runs with kWideStart waiting. There a step from a row
// takes everything newly reached in it to the rows beside it at once, in
// the words those bits lie in: found one by one, each of those runs would
// cost a segment and branches that go either way at random. A step reaches
// at least one run not reached before, or there is none: the steps are
// bounded by the runs, each a few words' work. Down a winding corridor,
// where a step reaches a run and the run-by-run fill goes faster, it gives
// up once its steps reach too few runs and hands back what it had not
// spread from; it is tried once a fill.
//
// Every pixel is looked at a bounded number of times, whatever the
// picture:
// - a run gives segments only when it held another colour than the paint,
//   and it is painted then, so it does so at most once, and its segments
//   cover at most twice its width;
// - so a pixel lies in at most one segment from the run above it and one
//   from the run below, and is looked at that often within segments;
// - a look along a run beyond a segment's ends either stays within
//   kFarReach pixels of them or leaves the run marked, never to be looked
//   along again.
// The stack holds at most three segments for each run painted, so at most
// three for each pixel of the screen, and grows only when a picture needs
// it; the marks need one span a row, and the fill by rows four bits a
// pixel, kept with the screen.
//
// What it costs:
// - per pixel painted, one compare with the border and one store, a row
//   painter's block (64 pixels with AVX-512) at a time, and one compare
//   with the paint until the run is known to have held another colour; for
//   a marked pixel, a second pass that turns the marks into paint, 32
//   pixels at a step;
// - per pixel passed over between a segment's ends, one word-wide compare
//   with the border and the mark, eight pixels at a time;
// - per run, the first pixels painted one by one (most runs in noise or
//   lattices are a pixel or two: a row painter's setting up would cost
//   more) and up to three segments pushed and taken back; a run that does
//   not reach past its segment hands the row away straight to the next
//   look, without the stack, so that a slant or a path through noise is
//   followed run after run;
// - per row of an open stretch (a segment bordered at its ends, as over an
//   empty screen), one call of the row painter and no segment, the rows
//   gone down in turn;
// - per row of a corridor narrower than that (a comb's teeth, a spiral's
//   arms), one word read for the borders and stored painted (pixel by pixel
//   where it is one pixel wide), and no segment: only the segment the last
//   row would have pushed is pushed;
// - by rows, per row reached, its masks made a row painter's block at a
//   time, and per step from a row the words holding its new bits and those
//   their runs go on into (ten for a row of 640 pixels): an add whose carry
//   runs up each run, six shifts that spread down it.
void Screen::fill(int x, int y, int paint, int border) {
  const auto p = static_cast<std::uint8_t>(clampColour(paint, Site::FloodFill));
  const auto b = static_cast<std::uint8_t>(clampColour(border, Site::FloodFill));
  if (!onScreen(x, y) || at(x, y) == b) return;
  ++changes_;
  FillPass(pixels_.data(), width(), height(), p, b, fillSegments_, fillMarked_, fillByRows_)
      .run(x, y);
}

void Screen::box(int x0, int y0, int x1, int y1, int colour) {
  const auto c = static_cast<std::uint8_t>(clampColour(colour, Site::BoxOutline));
  const int left = std::min(x0, x1);
  const int right = std::max(x0, x1);
  const int top = std::min(y0, y1);
  const int bottom = std::max(y0, y1);
  const int xFrom = std::max(left, 0);
  const int xTo = std::min(right, width() - 1);
  const int yFrom = std::max(top, 0);
  const int yTo = std::min(bottom, height() - 1);
  for (int y : {top, bottom}) {
    if (y < 0 || y >= height()) continue;
    for (int x = xFrom; x <= xTo; ++x) at(x, y) = c;
  }
  for (int x : {left, right}) {
    if (x < 0 || x >= width()) continue;
    for (int y = yFrom; y <= yTo; ++y) at(x, y) = c;
  }
  ++changes_;
}

void Screen::capture(int x0, int y0, int x1, int y1, BlockBuffer& buffer) const {
  const int left = std::min(x0, x1);
  const int top = std::min(y0, y1);
  const int right = std::max(x0, x1);
  const int bottom = std::max(y0, y1);
  if (!onScreen(left, top) || !onScreen(right, bottom)) {
    fail(Fault::IllegalFunctionCall, Site::CaptureBlock);
  }
  const int w = right - left + 1;
  const int h = bottom - top + 1;
  if (blockBytes(mode_, w, h) > buffer.capacityBytes()) {
    fail(Fault::IllegalFunctionCall, Site::CaptureBlock);
  }
  buffer.width_ = w;
  buffer.height_ = h;
  buffer.pixels_.resize(static_cast<std::size_t>(w) * h);
  auto out = buffer.pixels_.begin();
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t* const row =
        pixels_.data() + static_cast<std::size_t>(y) * geometry_.width + left;
    out = std::copy(row, row + w, out);
  }
}

void Screen::paste(int x, int y, const BlockBuffer& buffer) {
  if (buffer.empty()) fail(Fault::IllegalFunctionCall, Site::PasteBlock);
  const long right = static_cast<long>(x) + buffer.width_ - 1;
  const long bottom = static_cast<long>(y) + buffer.height_ - 1;
  if (!onScreen(x, y) || !onScreen(right, bottom)) {
    fail(Fault::IllegalFunctionCall, Site::PasteBlock);
  }
  // A block taken in the sixteen-colour mode may hold colours this mode
  // lacks; they show as its highest, like any other colour.
  const auto highest = static_cast<std::uint8_t>(highestColour());
  auto in = buffer.pixels_.begin();
  for (int r = 0; r < buffer.height_; ++r) {
    std::uint8_t* const row = &at(x, y + r);
    for (int c = 0; c < buffer.width_; ++c) row[c] = std::min(*in++, highest);
  }
  ++changes_;
  ++pastes_;
}

void Screen::putChar(int row, int column, char c) {
  if (row < 1 || row > geometry_.textRows || column < 1 || column > geometry_.textColumns) return;
  text_[static_cast<std::size_t>(row - 1) * geometry_.textColumns + column - 1] = c;
  const auto ink = static_cast<std::uint8_t>(highestColour());
  const std::span<const std::uint8_t> glyph = glyphRows(c, geometry_.cellHeight);
  const int left = (column - 1) * geometry_.cellWidth;
  const int top = (row - 1) * geometry_.cellHeight;
  for (int r = 0; r < geometry_.cellHeight; ++r) {
    const unsigned bits = static_cast<std::size_t>(r) < glyph.size() ? glyph[r] : 0U;
    std::uint8_t* const line = &at(left, top + r);
    for (int px = 0; px < geometry_.cellWidth; ++px) {
      line[px] = px < 8 && ((bits >> (7 - px)) & 1U) != 0 ? ink : 0;
    }
  }
  ++changes_;
}

char Screen::charAt(int row, int column) const {
  if (row < 1 || row > geometry_.textRows || column < 1 || column > geometry_.textColumns) {
    return ' ';
  }
  return text_[static_cast<std::size_t>(row - 1) * geometry_.textColumns + column - 1];
}

void Screen::scrollRows(int first, int last) {
  if (first < 1 || last > geometry_.textRows || first > last) return;
  const auto columns = static_cast<std::size_t>(geometry_.textColumns);
  const auto rowPixels = static_cast<std::size_t>(geometry_.width) * geometry_.cellHeight;
  const auto from = static_cast<std::size_t>(first - 1);
  const auto to = static_cast<std::size_t>(last - 1);
  // Row by row, each onto the one above: the pieces never overlap, so they
  // go as plain copies (a checked build's overlapping move is a byte loop).
  for (std::size_t row = from; row < to; ++row) {
    std::memcpy(pixels_.data() + row * rowPixels, pixels_.data() + (row + 1) * rowPixels,
                rowPixels);
  }
  std::memset(pixels_.data() + to * rowPixels, 0, rowPixels);
  std::copy(text_.begin() + (from + 1) * columns, text_.begin() + (to + 1) * columns,
            text_.begin() + from * columns);
  std::fill_n(text_.begin() + to * columns, columns, ' ');
  ++changes_;
}

std::string Screen::textRow(int row) const {
  if (row < 1 || row > geometry_.textRows) return {};
  const auto columns = static_cast<std::size_t>(geometry_.textColumns);
  const auto begin = text_.begin() + static_cast<std::size_t>(row - 1) * columns;
  std::string s(begin, begin + columns);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The machine refused a negative colour number outright rather than taking
// it modulo the palette or as 0.
int Screen::clampColour(int colour, Site site) const {
  if (colour < 0) fail(Fault::IllegalFunctionCall, site);
  return std::min(colour, highestColour());
}

}  // namespace sphera
