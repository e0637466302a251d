// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The fill's wide row painters. A row costs one pass that compares and
// stores in the same step; the library's memchr followed by memset would
// read and write it in two. AVX2 is taken where the processor has it: with
// 16-byte stores the pass costs about what the two library calls do.
#include "platform/pixel_row.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sphera::pixel_row_detail {
namespace {

#if defined(__x86_64__)

// 32 bytes of 0xFF then 32 of 0: the 32 bytes from kRamp + 32 - n select
// the first n bytes of a block.
alignas(64) constexpr std::array<std::uint8_t, 64> kRamp = [] {
  std::array<std::uint8_t, 64> ramp{};
  for (int i = 0; i < 32; ++i) ramp[i] = 0xFF;
  return ramp;
}();

PaintedStretch paintSse2(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                         std::uint8_t paint) {
  const __m128i borders = _mm_set1_epi8(static_cast<char>(border));
  const __m128i paints = _mm_set1_epi8(static_cast<char>(paint));
  __m128i changed = _mm_setzero_si128();
  const auto anyChanged = [&changed] {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(changed, _mm_setzero_si128())) != 0xFFFF;
  };
  while (last - first >= 16) {
    auto* const block = reinterpret_cast<__m128i*>(first);
    const __m128i v = _mm_loadu_si128(block);
    const auto atBorder = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, borders)));
    if (atBorder != 0) {
      const int at = std::countr_zero(atBorder);
      const __m128i before =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRamp.data() + 32 - at));
      changed = _mm_or_si128(changed, _mm_and_si128(_mm_xor_si128(v, paints), before));
      _mm_storeu_si128(block,
                       _mm_or_si128(_mm_andnot_si128(before, v), _mm_and_si128(before, paints)));
      return {first + at, anyChanged()};
    }
    changed = _mm_or_si128(changed, _mm_xor_si128(v, paints));
    _mm_storeu_si128(block, paints);
    first += 16;
  }
  const PaintedStretch rest = paintUntilWords(first, last, border, paint);
  return {rest.end, rest.changed || anyChanged()};
}

__attribute__((target("avx2"))) unsigned borderAt(__m256i v, __m256i borders) {
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, borders)));
}

// Paints the block v, stored at p, up to its first border pixel, at `at`;
// gives the painted pixels that had held another colour.
__attribute__((target("avx2"))) __m256i paintBefore(std::uint8_t* p, __m256i v, __m256i paints,
                                                    int at) {
  const __m256i before =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kRamp.data() + 32 - at));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(v, paints, before));
  return _mm256_and_si256(_mm256_xor_si256(v, paints), before);
}

// Blocks on 32-byte boundaries, so that no load or store splits a cache
// line; the stretch's own ends, seldom on one, are blocks of their own that
// overlap the aligned ones. Both are loaded before anything is stored, and
// the first is stored last: a load that overlapped a store still in flight
// would wait for it to reach the cache.
__attribute__((target("avx2"))) PaintedStretch paintAvx2(std::uint8_t* first, std::uint8_t* last,
                                                         std::uint8_t border, std::uint8_t paint) {
  const __m256i borders = _mm256_set1_epi8(static_cast<char>(border));
  const __m256i paints = _mm256_set1_epi8(static_cast<char>(paint));
  if (last - first < 32) return paintUntilWords(first, last, border, paint);
  std::uint8_t* const tail = last - 32;
  const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first));
  const __m256i tailBlock = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(tail));
  if (const unsigned at = borderAt(head, borders); at != 0) {
    const __m256i changed = paintBefore(first, head, paints, std::countr_zero(at));
    return {first + std::countr_zero(at), _mm256_testz_si256(changed, changed) == 0};
  }
  __m256i changed = _mm256_xor_si256(head, paints);
  // The first 32-byte boundary past `first`.
  std::uint8_t* p = first + (32 - (reinterpret_cast<std::uintptr_t>(first) & 31));
  std::uint8_t* end = last;
  // Two lines at a step while no border is in sight: a quarter of the
  // tests and branches of the 32-byte step.
  while (last - p >= 128) {
    auto* const block = reinterpret_cast<__m256i*>(p);
    const __m256i v0 = _mm256_load_si256(block);
    const __m256i v1 = _mm256_load_si256(block + 1);
    const __m256i v2 = _mm256_load_si256(block + 2);
    const __m256i v3 = _mm256_load_si256(block + 3);
    const __m256i atBorder = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(v0, borders), _mm256_cmpeq_epi8(v1, borders)),
        _mm256_or_si256(_mm256_cmpeq_epi8(v2, borders), _mm256_cmpeq_epi8(v3, borders)));
    if (_mm256_testz_si256(atBorder, atBorder) == 0) break;
    changed = _mm256_or_si256(
        changed, _mm256_or_si256(
                     _mm256_or_si256(_mm256_xor_si256(v0, paints), _mm256_xor_si256(v1, paints)),
                     _mm256_or_si256(_mm256_xor_si256(v2, paints), _mm256_xor_si256(v3, paints))));
    _mm256_store_si256(block, paints);
    _mm256_store_si256(block + 1, paints);
    _mm256_store_si256(block + 2, paints);
    _mm256_store_si256(block + 3, paints);
    p += 128;
  }
  for (;; p += 32) {
    if (last - p < 32) {
      // The last block overlaps pixels known to be no border, so its first
      // border is past them.
      if (p != last) {
        if (const unsigned at = borderAt(tailBlock, borders); at != 0) {
          changed =
              _mm256_or_si256(changed, paintBefore(tail, tailBlock, paints, std::countr_zero(at)));
          end = tail + std::countr_zero(at);
        } else {
          changed = _mm256_or_si256(changed, _mm256_xor_si256(tailBlock, paints));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(tail), paints);
        }
      }
      break;
    }
    const __m256i v = _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
    if (const unsigned at = borderAt(v, borders); at != 0) {
      changed = _mm256_or_si256(changed, paintBefore(p, v, paints, std::countr_zero(at)));
      end = p + std::countr_zero(at);
      break;
    }
    changed = _mm256_or_si256(changed, _mm256_xor_si256(v, paints));
    _mm256_store_si256(reinterpret_cast<__m256i*>(p), paints);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(first), paints);
  return {end, _mm256_testz_si256(changed, changed) == 0};
}

// Whole cache lines, as the rows start on one: the stretch's ends are
// blocks of the lines they lie in, the pixels outside it masked off, so that
// every load and store is of one aligned line.
__attribute__((target("avx512f,avx512bw,bmi2"))) PaintedStretch paintAvx512(std::uint8_t* first,
                                                                            std::uint8_t* last,
                                                                            std::uint8_t border,
                                                                            std::uint8_t paint) {
  const __m512i borders = _mm512_set1_epi8(static_cast<char>(border));
  const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
  const auto offset = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(first) & 63);
  std::uint8_t* p = first - offset;
  __mmask64 mask = ~__mmask64{0} << offset;
  __mmask64 changed = 0;
  for (;;) {
    if (last - p < 64) mask &= _bzhi_u64(~0ULL, static_cast<unsigned>(last - p));
    if (mask == ~__mmask64{0}) break;
    const __m512i v = _mm512_maskz_loadu_epi8(mask, p);
    if (const __mmask64 at = _mm512_mask_cmpeq_epi8_mask(mask, v, borders); at != 0) {
      const __mmask64 before = mask & _bzhi_u64(~0ULL, static_cast<unsigned>(std::countr_zero(at)));
      changed |= _mm512_mask_cmpneq_epi8_mask(before, v, paints);
      _mm512_mask_storeu_epi8(p, before, paints);
      return {p + std::countr_zero(at), changed != 0};
    }
    changed |= _mm512_mask_cmpneq_epi8_mask(mask, v, paints);
    _mm512_mask_storeu_epi8(p, mask, paints);
    p += 64;
    if (p >= last) return {last, changed != 0};
    mask = ~__mmask64{0};
  }
  // Whole lines, two at a step while no border is in sight. Once a pixel
  // is found that held another colour, only the border is looked for: one
  // compare a line rather than two, which is what the pass's speed hangs on.
  bool atBorder = false;
  while (changed == 0 && last - p >= 128) {
    const __m512i v0 = _mm512_load_si512(p);
    const __m512i v1 = _mm512_load_si512(p + 64);
    if ((_mm512_cmpeq_epi8_mask(v0, borders) | _mm512_cmpeq_epi8_mask(v1, borders)) != 0) {
      atBorder = true;
      break;
    }
    changed = _mm512_cmpneq_epi8_mask(v0, paints) | _mm512_cmpneq_epi8_mask(v1, paints);
    _mm512_store_si512(p, paints);
    _mm512_store_si512(p + 64, paints);
    p += 128;
  }
  while (!atBorder && last - p >= 128) {
    const __m512i v0 = _mm512_load_si512(p);
    const __m512i v1 = _mm512_load_si512(p + 64);
    if ((_mm512_cmpeq_epi8_mask(v0, borders) | _mm512_cmpeq_epi8_mask(v1, borders)) != 0) break;
    _mm512_store_si512(p, paints);
    _mm512_store_si512(p + 64, paints);
    p += 128;
  }
  for (; last - p >= 64; p += 64) {
    const __m512i v = _mm512_load_si512(p);
    if (const __mmask64 at = _mm512_cmpeq_epi8_mask(v, borders); at != 0) {
      const __mmask64 before = _bzhi_u64(~0ULL, static_cast<unsigned>(std::countr_zero(at)));
      changed |= _mm512_mask_cmpneq_epi8_mask(before, v, paints);
      _mm512_mask_storeu_epi8(p, before, paints);
      return {p + std::countr_zero(at), changed != 0};
    }
    changed |= _mm512_cmpneq_epi8_mask(v, paints);
    _mm512_store_si512(p, paints);
  }
  for (; p < last; p += 64) {
    mask = _bzhi_u64(~0ULL, static_cast<unsigned>(last - p));
    const __m512i v = _mm512_maskz_loadu_epi8(mask, p);
    if (const __mmask64 at = _mm512_mask_cmpeq_epi8_mask(mask, v, borders); at != 0) {
      const __mmask64 before = mask & _bzhi_u64(~0ULL, static_cast<unsigned>(std::countr_zero(at)));
      changed |= _mm512_mask_cmpneq_epi8_mask(before, v, paints);
      _mm512_mask_storeu_epi8(p, before, paints);
      return {p + std::countr_zero(at), changed != 0};
    }
    changed |= _mm512_mask_cmpneq_epi8_mask(mask, v, paints);
    _mm512_mask_storeu_epi8(p, mask, paints);
  }
  return {last, changed != 0};
}

// The mark's high bit picks the paint, byte by byte, in one instruction.
// Gives where the whole blocks end.
__attribute__((target("avx2"))) std::uint8_t* replaceMarkAvx2(std::uint8_t* first,
                                                              std::uint8_t* last,
                                                              std::uint8_t paint) {
  const __m256i paints = _mm256_set1_epi8(static_cast<char>(paint));
  for (; last - first >= 32; first += 32) {
    auto* const block = reinterpret_cast<__m256i*>(first);
    const __m256i v = _mm256_loadu_si256(block);
    _mm256_storeu_si256(block, _mm256_blendv_epi8(v, paints, v));
  }
  return first;
}

// A row is looked at whole before any of it is stored: one compare with
// each colour a line, then the stores alone.
__attribute__((target("avx512f,avx512bw"))) PaintedRows paintRowsAvx512(std::uint8_t* row,
                                                                        std::ptrdiff_t step,
                                                                        int width, int rows,
                                                                        std::uint8_t border,
                                                                        std::uint8_t paint) {
  const __m512i borders = _mm512_set1_epi8(static_cast<char>(border));
  const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
  for (int done = 0; done < rows; ++done, row += step) {
    const __m512i first = _mm512_load_si512(row);
    __mmask64 atBorder = _mm512_cmpeq_epi8_mask(first, borders);
    __mmask64 changed = _mm512_cmpneq_epi8_mask(first, paints);
    int i = 64;
    // Once a row is known to have held another colour, only the border is
    // looked for in the rest of it.
    for (; changed == 0 && i < width; i += 64) {
      const __m512i v = _mm512_load_si512(row + i);
      atBorder |= _mm512_cmpeq_epi8_mask(v, borders);
      changed |= _mm512_cmpneq_epi8_mask(v, paints);
    }
    for (; i < width; i += 64) {
      atBorder |= _mm512_cmpeq_epi8_mask(_mm512_load_si512(row + i), borders);
    }
    if (atBorder != 0) return {done, true};
    for (int i = 0; i < width; i += 64) _mm512_store_si512(row + i, paints);
    if (changed == 0) return {done + 1, false};
  }
  return {rows, true};
}

void masksSse2(const std::uint8_t* row, int words, std::uint8_t border, std::uint8_t paint,
               std::uint64_t* open, std::uint64_t* other) {
  const __m128i borders = _mm_set1_epi8(static_cast<char>(border));
  const __m128i paints = _mm_set1_epi8(static_cast<char>(paint));
  for (int k = 0; k < words; ++k, row += 64) {
    std::uint64_t atBorder = 0;
    std::uint64_t atPaint = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + std::ptrdiff_t{16} * i));
      atBorder |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, borders)))}
          << (16 * i);
      atPaint |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, paints)))}
          << (16 * i);
    }
    open[k] = ~atBorder;
    other[k] = ~(atBorder | atPaint);
  }
}

// A bit for each of the 64 pixels of two blocks that is of colour `c`.
__attribute__((target("avx2"))) std::uint64_t bitsOf(__m256i low, __m256i high, __m256i c) {
  return std::uint64_t{
             static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, c)))} |
         std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, c)))}
             << 32;
}

__attribute__((target("avx2"))) void masksAvx2(const std::uint8_t* row, int words,
                                               std::uint8_t border, std::uint8_t paint,
                                               std::uint64_t* open, std::uint64_t* other) {
  const __m256i borders = _mm256_set1_epi8(static_cast<char>(border));
  const __m256i paints = _mm256_set1_epi8(static_cast<char>(paint));
  for (int k = 0; k < words; ++k, row += 64) {
    const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(row));
    const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(row + 32));
    const std::uint64_t atBorder = bitsOf(low, high, borders);
    const std::uint64_t atPaint = bitsOf(low, high, paints);
    open[k] = ~atBorder;
    other[k] = ~(atBorder | atPaint);
  }
}

__attribute__((target("avx512f,avx512bw"))) void masksAvx512(const std::uint8_t* row, int words,
                                                             std::uint8_t border,
                                                             std::uint8_t paint,
                                                             std::uint64_t* open,
                                                             std::uint64_t* other) {
  const __m512i borders = _mm512_set1_epi8(static_cast<char>(border));
  const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
  for (int k = 0; k < words; ++k, row += 64) {
    const __m512i v = _mm512_load_si512(row);
    const std::uint64_t atBorder = _mm512_cmpeq_epi8_mask(v, borders);
    open[k] = ~atBorder;
    other[k] = ~(atBorder | _mm512_cmpeq_epi8_mask(v, paints));
  }
}

__attribute__((target("avx512f,avx512bw"))) void paintBitsAvx512(std::uint8_t* row,
                                                                 const std::uint64_t* bits,
                                                                 int words, std::uint8_t paint) {
  const __m512i paints = _mm512_set1_epi8(static_cast<char>(paint));
  for (int k = 0; k < words; ++k, row += 64) _mm512_mask_storeu_epi8(row, bits[k], paints);
}

bool haveAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("bmi2") != 0;
}

bool haveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

#endif

PaintedRows noOpenRows(std::uint8_t* /*row*/, std::ptrdiff_t /*step*/, int /*width*/, int /*rows*/,
                       std::uint8_t /*border*/, std::uint8_t /*paint*/) {
  return {0, true};
}

// The eight pixels from p, the first in the lowest byte, whatever the
// processor's order.
std::uint64_t loadInOrder(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) return load(p);
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | p[i];
  return word;
}

void storeInOrder(std::uint8_t* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return store(p, word);
  for (int i = 0; i < 8; ++i, word >>= 8) p[i] = static_cast<std::uint8_t>(word);
}

// The high bits of the word's bytes, one per byte, gathered into its first
// byte's bits by a multiply that adds each to its own place.
std::uint64_t byteBits(std::uint64_t highBits) {
  return ((highBits >> 7) * 0x0102040810204080ULL) >> 56;
}

void masksInWords(const std::uint8_t* row, int words, std::uint8_t border, std::uint8_t paint,
                  std::uint64_t* open, std::uint64_t* other) {
  const std::uint64_t borders = kEveryByte * border;
  const std::uint64_t paints = kEveryByte * paint;
  for (int k = 0; k < words; ++k, row += 64) {
    std::uint64_t atBorder = 0;
    std::uint64_t atPaint = 0;
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t word = loadInOrder(row + std::ptrdiff_t{8} * i);
      atBorder |= byteBits(zeroBytes(word ^ borders)) << (8 * i);
      atPaint |= byteBits(zeroBytes(word ^ paints)) << (8 * i);
    }
    open[k] = ~atBorder;
    other[k] = ~(atBorder | atPaint);
  }
}

// For each value of a byte of bits, a word whose bytes are 0xFF where the
// bits are set.
constexpr std::array<std::uint64_t, 256> kBytesOfBits = [] {
  std::array<std::uint64_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) {
      if ((b >> i & 1) != 0) table[b] |= 0xFFULL << (8 * i);
    }
  }
  return table;
}();

void paintBitsInWords(std::uint8_t* row, const std::uint64_t* bits, int words, std::uint8_t paint) {
  const std::uint64_t paints = kEveryByte * paint;
  for (int k = 0; k < words; ++k, row += 64) {
    const std::uint64_t these = bits[k];
    if (these == 0) continue;
    if (these == ~0ULL) {
      std::memset(row, paint, 64);
      continue;
    }
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t spread = kBytesOfBits[these >> (8 * i) & 0xFF];
      if (spread == 0) continue;
      std::uint8_t* const at = row + std::ptrdiff_t{8} * i;
      storeInOrder(at, (loadInOrder(at) & ~spread) | (paints & spread));
    }
  }
}

#if defined(__x86_64__)

const std::array<NamedPainter, 3> kWithAvx2 = {
    {{"words", paintUntilWords, noOpenRows, masksInWords, paintBitsInWords},
     {"sse2", paintSse2, noOpenRows, masksSse2, paintBitsInWords},
     {"avx2", paintAvx2, noOpenRows, masksAvx2, paintBitsInWords}}};
const std::array<NamedPainter, 4> kWithAvx512 = {
    {{"words", paintUntilWords, noOpenRows, masksInWords, paintBitsInWords},
     {"sse2", paintSse2, noOpenRows, masksSse2, paintBitsInWords},
     {"avx2", paintAvx2, noOpenRows, masksAvx2, paintBitsInWords},
     {"avx512", paintAvx512, paintRowsAvx512, masksAvx512, paintBitsAvx512}}};
const std::array<NamedPainter, 2> kWithoutAvx2 = {
    {{"words", paintUntilWords, noOpenRows, masksInWords, paintBitsInWords},
     {"sse2", paintSse2, noOpenRows, masksSse2, paintBitsInWords}}};

#else

const std::array<NamedPainter, 1> kWordsOnly = {
    {{"words", paintUntilWords, noOpenRows, masksInWords, paintBitsInWords}}};

#endif

// Stand in for the painters until the first call, so that the choice does
// not depend on the order in which static objects are made.
PaintedStretch chooseAndPaint(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                              std::uint8_t paint) {
  useForm(wideForms().back());
  return widePainter(first, last, border, paint);
}

PaintedRows chooseAndPaintRows(std::uint8_t* row, std::ptrdiff_t step, int width, int rows,
                               std::uint8_t border, std::uint8_t paint) {
  useForm(wideForms().back());
  return openRowsPainter(row, step, width, rows, border, paint);
}

void chooseAndMask(const std::uint8_t* row, int words, std::uint8_t border, std::uint8_t paint,
                   std::uint64_t* open, std::uint64_t* other) {
  useForm(wideForms().back());
  rowMasker(row, words, border, paint, open, other);
}

void chooseAndPaintBits(std::uint8_t* row, const std::uint64_t* bits, int words,
                        std::uint8_t paint) {
  useForm(wideForms().back());
  maskPainter(row, bits, words, paint);
}

}  // namespace

WidePainter widePainter = chooseAndPaint;
OpenRowsPainter openRowsPainter = chooseAndPaintRows;
RowMasker rowMasker = chooseAndMask;
MaskPainter maskPainter = chooseAndPaintBits;

void useForm(const NamedPainter& form) {
  widePainter = form.paint;
  openRowsPainter = form.rows;
  rowMasker = form.masks;
  maskPainter = form.paintBits;
}

std::span<const NamedPainter> wideForms() {
#if defined(__x86_64__)
  static const bool avx2 = haveAvx2();
  static const bool avx512 = avx2 && haveAvx512();
  if (avx512) return kWithAvx512;
  if (avx2) return kWithAvx2;
  return kWithoutAvx2;
#else
  return kWordsOnly;
#endif
}

}  // namespace sphera::pixel_row_detail

namespace sphera {

void replaceFillMark(std::uint8_t* first, std::uint8_t* last, std::uint8_t paint) {
  using namespace pixel_row_detail;
#if defined(__x86_64__)
  static const bool avx2 = haveAvx2();
  if (avx2) first = replaceMarkAvx2(first, last, paint);
#endif
  // A word at a time for what is left: the mark's high bit, spread over its
  // byte.
  const std::uint64_t paints = kEveryByte * paint;
  for (; std::endian::native == std::endian::little && last - first >= 8; first += 8) {
    const std::uint64_t word = load(first);
    const std::uint64_t marked = ((word & kHighBits) >> 7) * 0xFF;
    store(first, (word & ~marked) | (paints & marked));
  }
  for (; first != last; ++first) {
    if (*first == kFillMark) *first = paint;
  }
}

}  // namespace sphera
