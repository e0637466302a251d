// Searches along a row of one-byte pixels, a machine word at a time where the
// C library has no routine for it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace sphera {

// The first pixel in [first, last) of colour v, or last.
inline const std::uint8_t* findColour(const std::uint8_t* first, const std::uint8_t* last,
                                      std::uint8_t v) {
  if (first >= last) return last;
  const void* found = std::memchr(first, v, static_cast<std::size_t>(last - first));
  return found ? static_cast<const std::uint8_t*>(found) : last;
}

// The last pixel in [first, last) of colour v, or nullptr.
inline const std::uint8_t* findColourBackward(const std::uint8_t* first, const std::uint8_t* last,
                                              std::uint8_t v) {
  if (first >= last) return nullptr;
  return static_cast<const std::uint8_t*>(
      memrchr(first, v, static_cast<std::size_t>(last - first)));
}

// The first pixel in [first, last) of any colour but v, or last.
inline const std::uint8_t* findOtherColour(const std::uint8_t* first, const std::uint8_t* last,
                                           std::uint8_t v) {
  constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
  const std::uint64_t same = kEveryByte * v;
  while (last - first >= 8) {
    std::uint64_t word;
    std::memcpy(&word, first, sizeof word);
    if (const std::uint64_t differs = word ^ same) {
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
