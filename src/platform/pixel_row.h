// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Searches along a row of one-byte pixels, a machine word at a time where the
// C library has no routine for it, and the fill's one pass that paints a
// stretch of a row while it looks for the border that ends it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace sphera {

namespace pixel_row_detail {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline std::uint64_t load(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The offset of the first zero byte of a little-endian word, 8 when there
// is none. The classic test may flag a byte above a true zero, never below
// the first one, so its lowest flag is exact.
inline int firstZeroByte(std::uint64_t word) {
  const std::uint64_t flags = (word - kEveryByte) & ~word & kHighBits;
  return flags == 0 ? 8 : std::countr_zero(flags) / 8;
}

inline void store(std::uint8_t* p, std::uint64_t word) { std::memcpy(p, &word, sizeof word); }

// The high bit of each byte of the word that is not zero, exactly: no
// carry crosses from one byte to the next.
inline std::uint64_t nonZeroBytes(std::uint64_t word) {
  constexpr std::uint64_t kLowBits = ~kHighBits;
  return (((word & kLowBits) + kLowBits) | word) & kHighBits;
}

// The high bit of each byte of the word that is zero, exactly.
inline std::uint64_t zeroBytes(std::uint64_t word) { return ~nonZeroBytes(word) & kHighBits; }

}  // namespace pixel_row_detail

// Where painting a stretch stopped (its first pixel of the border colour, or
// its end) and whether any pixel painted had held a colour other than the
// paint.
struct PaintedStretch {
  std::uint8_t* end;
  bool changed;
};

// How many whole rows painting rows one after the other did, and whether
// the last of them had held another colour than the paint.
struct PaintedRows {
  int rows;
  bool changed;
};

// Rows must be a whole number of these for paintOpenRows, each starting on
// one.
constexpr int kOpenRowBlock = 64;

namespace pixel_row_detail {

// Pixel by pixel: the meaning of the faster forms, which must agree with it.
inline PaintedStretch paintUntilBytes(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                                      std::uint8_t paint) {
  bool changed = false;
  for (; first != last && *first != border; ++first) {
    changed = changed || *first != paint;
    *first = paint;
  }
  return {first, changed};
}

// A word at a time. The word holding the border is written back whole, its
// pixels from the border on as they were. A stretch that does not end on a
// word's boundary ends with a word that overlaps the one before; it is
// loaded first, since a load overlapping a store still in flight would wait
// for that store to reach the cache.
inline PaintedStretch paintUntilWords(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                                      std::uint8_t paint) {
  if (std::endian::native != std::endian::little || last - first < 8) {
    return paintUntilBytes(first, last, border, paint);
  }
  const std::uint64_t borders = kEveryByte * border;
  const std::uint64_t paints = kEveryByte * paint;
  std::uint8_t* const tail = last - 8;
  const std::uint64_t tailWord = load(tail);
  std::uint64_t changed = 0;
  // Paints the word at p, which held `word`, up to its first border pixel.
  const auto paintWord = [&](std::uint8_t* p, std::uint64_t word) -> std::uint8_t* {
    const int at = firstZeroByte(word ^ borders);
    if (at == 8) {
      changed |= word ^ paints;
      store(p, paints);
      return nullptr;
    }
    const std::uint64_t before = at == 0 ? 0 : ~0ULL >> (64 - 8 * at);
    changed |= (word ^ paints) & before;
    store(p, (word & ~before) | (paints & before));
    return p + at;
  };
  for (; last - first >= 8; first += 8) {
    if (std::uint8_t* const end = paintWord(first, load(first))) return {end, changed != 0};
  }
  // The pixels the last word shares with the one before are no border.
  std::uint8_t* end = first == last ? nullptr : paintWord(tail, tailWord);
  return {end == nullptr ? last : end, changed != 0};
}

// The widest form this processor has (32 or 16 bytes at a step on x86-64,
// words elsewhere), taken at the first call. Tests and benchmarks may set it
// to any of wideForms().
using WidePainter = PaintedStretch (*)(std::uint8_t*, std::uint8_t*, std::uint8_t, std::uint8_t);
extern WidePainter widePainter;

// Paints whole rows of `width` pixels, `step` apart from `row` on, at most
// `rows` of them, while each holds no border, and stops after one that held
// only the paint; a row with a border is left as it was. Rows of the whole
// screen lie end to end, so the pass needs no setting up for each. The
// forms without one paint no row, leaving every row to the wide painter.
using OpenRowsPainter = PaintedRows (*)(std::uint8_t* row, std::ptrdiff_t step, int width, int rows,
                                        std::uint8_t border, std::uint8_t paint);
extern OpenRowsPainter openRowsPainter;

// For `words` blocks of 64 pixels from `row`, a bit for each pixel, the
// first pixel the lowest bit: where the pixel is not of the border colour
// (`open`) and where it is of neither colour (`other`).
using RowMasker = void (*)(const std::uint8_t* row, int words, std::uint8_t border,
                           std::uint8_t paint, std::uint64_t* open, std::uint64_t* other);
extern RowMasker rowMasker;

// Paints the pixels of `words` blocks of 64 from `row` whose bits are set.
using MaskPainter = void (*)(std::uint8_t* row, const std::uint64_t* bits, int words,
                             std::uint8_t paint);
extern MaskPainter maskPainter;

struct NamedPainter {
  const char* name;
  WidePainter paint;
  OpenRowsPainter rows;
  RowMasker masks;
  MaskPainter paintBits;
};
// Makes the form the one the fill uses.
void useForm(const NamedPainter& form);
// Every form this processor can run, the plain ones first.
std::span<const NamedPainter> wideForms();

// Below this many pixels a call through widePainter costs more than it saves.
constexpr std::ptrdiff_t kWideFrom = 32;

// Paints `word`, the pixels from p, up to its first pixel of the border,
// given as `borders` in every byte: where that pixel is and whether any
// pixel before it held another colour than `paints`. The end is null, and
// nothing is stored, when the word holds no border.
inline PaintedStretch paintWordUntilBorder(std::uint8_t* p, std::uint64_t word,
                                           std::uint64_t borders, std::uint64_t paints) {
  const int at = firstZeroByte(word ^ borders);
  if (at == 8) return {nullptr, false};
  const std::uint64_t before = at == 0 ? 0 : ~0ULL >> (64 - 8 * at);
  store(p, (word & ~before) | (paints & before));
  return {p + at, ((word ^ paints) & before) != 0};
}

}  // namespace pixel_row_detail

// Paints [first, last) up to its first pixel of the border colour. One pass
// both finds the run's end and tells whether it held any other colour than
// the paint, which the fill's rule needs. Most runs end within two words,
// so before the wide form is called those are looked at here.
inline PaintedStretch paintUntilBorder(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                                       std::uint8_t paint) {
  using namespace pixel_row_detail;
  if (std::endian::native == std::endian::little && last - first >= 16 + kWideFrom) {
    const std::uint64_t borders = kEveryByte * border;
    const std::uint64_t paints = kEveryByte * paint;
    const std::uint64_t word = load(first);
    if (const PaintedStretch run = paintWordUntilBorder(first, word, borders, paints); run.end) {
      return run;
    }
    const std::uint64_t next = load(first + 8);
    const int nextAt = firstZeroByte(next ^ borders);
    if (nextAt < 8) {
      const std::uint64_t before = nextAt == 0 ? 0 : ~0ULL >> (64 - 8 * nextAt);
      store(first, paints);
      store(first + 8, (next & ~before) | (paints & before));
      return {first + 8 + nextAt, word != paints || ((next ^ paints) & before) != 0};
    }
    // The words are left to the wide form, which starts on the line they
    // lie in: storing them here would make that form's first load wait for
    // the stores.
    return widePainter(first, last, border, paint);
  }
  return paintUntilWords(first, last, border, paint);
}

// What the fill paints the runs it finds in its general search with until
// it ends, so that finding such a run again costs one look at a pixel. No
// screen colour has the high bit, which the mark alone has.
constexpr std::uint8_t kFillMark = 0x80;

// Paints every pixel of [first, last) that holds kFillMark in `paint`.
void replaceFillMark(std::uint8_t* first, std::uint8_t* last, std::uint8_t paint);

// See OpenRowsPainter.
inline PaintedRows paintOpenRows(std::uint8_t* row, std::ptrdiff_t step, int width, int rows,
                                 std::uint8_t border, std::uint8_t paint) {
  return pixel_row_detail::openRowsPainter(row, step, width, rows, border, paint);
}

// The first pixel in [first, last) of colour v, or last. Runs are often
// short, so the first word is looked at here before the library is asked.
inline const std::uint8_t* findColour(const std::uint8_t* first, const std::uint8_t* last,
                                      std::uint8_t v) {
  using namespace pixel_row_detail;
  if (std::endian::native == std::endian::little && last - first >= 8) {
    const int at = firstZeroByte(load(first) ^ (kEveryByte * v));
    if (at < 8) return first + at;
    first += 8;
  }
  // A call costs more than a look at the few pixels left.
  if (last - first < 16) {
    while (first != last && *first != v) ++first;
    return first;
  }
  const void* found = std::memchr(first, v, static_cast<std::size_t>(last - first));
  return found ? static_cast<const std::uint8_t*>(found) : last;
}

// The last pixel in [first, last) of colour v, or nullptr.
inline const std::uint8_t* findColourBackward(const std::uint8_t* first, const std::uint8_t* last,
                                              std::uint8_t v) {
  // Most often it is one of the few pixels just before, which a call
  // would cost more than.
  for (int n = 0; n < 8; ++n) {
    if (first == last) return nullptr;
    if (*--last == v) return last;
  }
  return static_cast<const std::uint8_t*>(
      memrchr(first, v, static_cast<std::size_t>(last - first)));
}

// The first pixel in [first, last) of neither colour a nor colour b, or
// last: where a stretch of painted runs and borders ends. Pixels up to
// `readable` may be read: a short stretch is then looked at in one word
// rather than pixel by pixel, as its end is seldom where a guess would put
// it.
inline const std::uint8_t* findNeither(const std::uint8_t* first, const std::uint8_t* last,
                                       const std::uint8_t* readable, std::uint8_t a,
                                       std::uint8_t b) {
  using namespace pixel_row_detail;
  // Most often it is the first.
  if (first == last || (*first != a && *first != b)) return first;
  const std::uint64_t as = kEveryByte * a;
  const std::uint64_t bs = kEveryByte * b;
  if (std::endian::native == std::endian::little && last - first < 8 && readable - first >= 8) {
    const std::uint64_t word = load(first);
    const std::uint64_t within = ~0ULL >> (64 - 8 * (last - first));
    const std::uint64_t neither = nonZeroBytes(word ^ as) & nonZeroBytes(word ^ bs) & within;
    return neither == 0 ? last : first + std::countr_zero(neither) / 8;
  }
  while (last - first >= 8) {
    const std::uint64_t word = load(first);
    if (const std::uint64_t neither = nonZeroBytes(word ^ as) & nonZeroBytes(word ^ bs)) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(neither)
                                                                 : std::countl_zero(neither);
      return first + bit / 8;
    }
    first += 8;
  }
  while (first != last && ((*first == a) | (*first == b))) ++first;
  return first;
}

// The first pixel in [first, last) of another colour than v, or last; as
// findNeither for `readable`.
inline const std::uint8_t* findOther(const std::uint8_t* first, const std::uint8_t* last,
                                     const std::uint8_t* readable, std::uint8_t v) {
  using namespace pixel_row_detail;
  if (first == last || *first != v) return first;
  const std::uint64_t vs = kEveryByte * v;
  while (std::endian::native == std::endian::little && readable - first >= 8) {
    std::uint64_t differs = load(first) ^ vs;
    if (last - first <= 8) {
      differs &= ~0ULL >> (64 - 8 * (last - first));
      return differs == 0 ? last : first + std::countr_zero(differs) / 8;
    }
    if (differs != 0) return first + std::countr_zero(differs) / 8;
    first += 8;
  }
  while (first != last && *first == v) ++first;
  return first;
}

}  // namespace sphera
