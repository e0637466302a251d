// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The PNG encoder behind the snapshot writers: libpng natively, a small
// encoder of the web build's own where libpng is not available.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

namespace sphera {

struct IndexedPicture {
  int width;
  int height;
  std::span<const std::uint8_t> pixels;    // width * height indices, row by row
  std::span<const std::uint32_t> palette;  // 0xRRGGBB, 1 to 256 colours
};

// Writes `picture` as an 8-bit palette PNG to `file`; the caller has checked
// its sizes. False (with a message on standard error) when encoding fails.
bool encodeIndexedPng(std::FILE* file, const IndexedPicture& picture);

}  // namespace sphera
