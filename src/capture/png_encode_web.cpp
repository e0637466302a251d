// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// PNG encoding for the WebAssembly builds, which have no libpng: the same
// palette PNG, with the image data in stored (uncompressed) deflate blocks.
// The pixels are what the tests compare, and a screen is small enough that
// leaving it uncompressed costs nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "capture/png_encode.h"

namespace sphera {
namespace {

// Builds a whole palette PNG in memory and writes it to the file in one call. encodeIndexedPng
// puts down the signature, then the header, palette, image data and end chunks in that order.
// putChunk frames each body with its length and checksum, and storedZlib wraps the pixel rows
// uncompressed. The checksum table, built on first use, is all that stays between calls.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Inverting on the way in and out lets a returned value be passed back as `crc` to continue over
  // more bytes.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
  putBigEndian(out, static_cast<std::uint32_t>(body.size()));
  // Taken after the length is out: the checksum covers the type and the body but not the length,
  // which itself counts the body alone.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putBigEndian(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each).
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t done = 0;
  // Runs once even for empty input, since the stream needs a block marked last. 70000 bytes become
  // a block of 65535 and a last one of 4465.
  do {
    const std::size_t size = std::min<std::size_t>(raw.size() - done, 65535);
    const bool last = done + size == raw.size();
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    // The length is repeated inverted, low byte first like the length itself: 4465 (0x1171) goes
    // out as 71 11 8E EE.
    out.push_back(static_cast<std::uint8_t>(~size));
    out.push_back(static_cast<std::uint8_t>(~size >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
               raw.begin() + static_cast<std::ptrdiff_t>(done + size));
    done += size;
  } while (done < raw.size());
  // Adler-32 of the raw bytes, without the block headers. Reducing at each step keeps both sums
  // below 65521, so each fits its 16-bit half; the result is stored high byte first, unlike the
  // block lengths.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBigEndian(out, (b << 16) | a);
  return out;
}

}  // namespace

bool encodeIndexedPng(std::FILE* file, const IndexedPicture& picture) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian(header, static_cast<std::uint32_t>(picture.width));
  putBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
  putChunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours;
  for (const std::uint32_t rgb : picture.palette) {
    colours.insert(colours.end(),
                   {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)});
  }
  putChunk(png, "PLTE", colours);
  std::vector<std::uint8_t> raw;
  // One byte more per row, for the filter type that comes before its pixels.
  raw.reserve(picture.pixels.size() + static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);  // no filter
    const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
    raw.insert(raw.end(), row, row + picture.width);
  }
  putChunk(png, "IDAT", storedZlib(raw));
  putChunk(png, "IEND", {});
  // A short write gives false; true means stdio took every byte, though some may still wait in its
  // buffer.
  return std::fwrite(png.data(), 1, png.size(), file) == png.size();
}

}  // namespace sphera
