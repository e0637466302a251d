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

__attribute__((target("avx2"))) PaintedStretch paintAvx2(std::uint8_t* first, std::uint8_t* last,
                                                         std::uint8_t border, std::uint8_t paint) {
  const __m256i borders = _mm256_set1_epi8(static_cast<char>(border));
  const __m256i paints = _mm256_set1_epi8(static_cast<char>(paint));
  __m256i changed = _mm256_setzero_si256();
  // A line at a step while no border is in sight: half the tests and
  // branches of the 32-byte step, which is what holds the pass back.
  while (last - first >= 64) {
    auto* const block = reinterpret_cast<__m256i*>(first);
    const __m256i v = _mm256_loadu_si256(block);
    const __m256i w = _mm256_loadu_si256(block + 1);
    const __m256i atBorder =
        _mm256_or_si256(_mm256_cmpeq_epi8(v, borders), _mm256_cmpeq_epi8(w, borders));
    if (_mm256_testz_si256(atBorder, atBorder) == 0) break;
    changed = _mm256_or_si256(
        changed, _mm256_or_si256(_mm256_xor_si256(v, paints), _mm256_xor_si256(w, paints)));
    _mm256_storeu_si256(block, paints);
    _mm256_storeu_si256(block + 1, paints);
    first += 64;
  }
  while (last - first >= 32) {
    auto* const block = reinterpret_cast<__m256i*>(first);
    const __m256i v = _mm256_loadu_si256(block);
    const auto atBorder =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, borders)));
    if (atBorder != 0) {
      const int at = std::countr_zero(atBorder);
      const __m256i before =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kRamp.data() + 32 - at));
      changed = _mm256_or_si256(changed, _mm256_and_si256(_mm256_xor_si256(v, paints), before));
      _mm256_storeu_si256(block, _mm256_blendv_epi8(v, paints, before));
      return {first + at, _mm256_testz_si256(changed, changed) == 0};
    }
    changed = _mm256_or_si256(changed, _mm256_xor_si256(v, paints));
    _mm256_storeu_si256(block, paints);
    first += 32;
  }
  const PaintedStretch rest = paintUntilWords(first, last, border, paint);
  return {rest.end, rest.changed || _mm256_testz_si256(changed, changed) == 0};
}

bool haveAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}

const std::array<NamedPainter, 3> kWithAvx2 = {
    {{"words", paintUntilWords}, {"sse2", paintSse2}, {"avx2", paintAvx2}}};
const std::array<NamedPainter, 2> kWithoutAvx2 = {
    {{"words", paintUntilWords}, {"sse2", paintSse2}}};

#else

const std::array<NamedPainter, 1> kWordsOnly = {{{"words", paintUntilWords}}};

#endif

// Stands in for the painter until the first call, so that the choice does
// not depend on the order in which static objects are made.
PaintedStretch chooseAndPaint(std::uint8_t* first, std::uint8_t* last, std::uint8_t border,
                              std::uint8_t paint) {
  widePainter = wideForms().back().paint;
  return widePainter(first, last, border, paint);
}

}  // namespace

WidePainter widePainter = chooseAndPaint;

std::span<const NamedPainter> wideForms() {
#if defined(__x86_64__)
  static const bool avx2 = haveAvx2();
  if (avx2) return kWithAvx2;
  return kWithoutAvx2;
#else
  return kWordsOnly;
#endif
}

}  // namespace sphera::pixel_row_detail
