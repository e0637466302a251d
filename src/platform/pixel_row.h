// Searches along a row of one-byte pixels, a machine word at a time where the
// C library has no routine for it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace pixel_row_detail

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
  if (first >= last) return last;
  const void* found = std::memchr(first, v, static_cast<std::size_t>(last - first));
  return found ? static_cast<const std::uint8_t*>(found) : last;
}

// The last pixel in [first, last) of colour v, or nullptr.
inline const std::uint8_t* findColourBackward(const std::uint8_t* first, const std::uint8_t* last,
                                              std::uint8_t v) {
  // Most often the pixel just before is the one.
  if (first < last && last[-1] == v) return last - 1;
  if (first >= last) return nullptr;
  return static_cast<const std::uint8_t*>(
      memrchr(first, v, static_cast<std::size_t>(last - first)));
}

// The first pixel in [first, last) of any colour but v, or last.
inline const std::uint8_t* findOtherColour(const std::uint8_t* first, const std::uint8_t* last,
                                           std::uint8_t v) {
  const std::uint64_t same = pixel_row_detail::kEveryByte * v;
  while (last - first >= 8) {
    if (const std::uint64_t differs = pixel_row_detail::load(first) ^ same) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                 : std::countl_zero(differs);
      return first + bit / 8;
    }
    first += 8;
  }
  while (first != last && *first == v) ++first;
  return first;
}

}  // namespace sphera
