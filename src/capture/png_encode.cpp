// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// PNG encoding through libpng.
#include "capture/png_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace sphera {
namespace {

// Everything the encoder needs, prepared before libpng's error jump point
// so that no object with a destructor lives across it.
struct PngImage {
  int width;
  int height;
  std::vector<png_color> palette;
  std::vector<png_bytep> rows;
};

void onPngError(png_structp png, png_const_charp message) {
  std::fprintf(stderr, "PNG: %s\n", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

bool encode(std::FILE* file, PngImage& image) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
  png_write_info(png, info);
  png_write_image(png, image.rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encodeIndexedPng(std::FILE* file, const IndexedPicture& picture) {
  PngImage image{picture.width, picture.height, {}, {}};
  for (const std::uint32_t rgb : picture.palette) {
    image.palette.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                             static_cast<png_byte>(rgb)});
  }
  // libpng takes non-const row pointers but only reads through them.
  auto* base = const_cast<png_bytep>(picture.pixels.data());
  for (int y = 0; y < picture.height; ++y) {
    image.rows.push_back(base + static_cast<std::size_t>(y) * picture.width);
  }
  return encode(file, image);
}

}  // namespace sphera
