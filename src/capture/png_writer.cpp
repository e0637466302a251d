// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the screen as a palette PNG and its text rows as plain text.
//
// Both go to a temporary file beside the target, renamed into place once
// complete, so a reader never sees half a snapshot.
#include "capture/png_writer.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "capture/png_encode.h"
#include "platform/atomic_file.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace sphera {
namespace {

void report(const std::string& path, const char* what) {
  std::fprintf(stderr, "Cannot write %s: %s\n", shownInMessage(path).c_str(), what);
}

}  // namespace

bool writeFileReplacing(const std::string& path, const std::function<bool(std::FILE*)>& body) {
  if (path == "-") {
    // Standard output carries the session's text, not a picture.
    report(path, "standard output takes no picture; name a file");
    return false;
  }
  std::optional<std::string> failure = writeFileAtomically(path, body);
  if (!failure) return true;
  // Messages on standard error start with a capital, as report()'s do.
  (*failure)[0] = asciiUpper((*failure)[0]);
  std::fprintf(stderr, "%s\n", shownInMessage(*failure).c_str());
  return false;
}

bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height ||
      palette.empty() || palette.size() > 256) {
    report(path, "no picture to write");
    return false;
  }
  const IndexedPicture picture{width, height, pixels, palette};
  return writeFileReplacing(path, [&](std::FILE* file) { return encodeIndexedPng(file, picture); });
}

std::vector<std::uint32_t> screenPalette(const Screen& screen) {
  const std::span<const std::uint32_t> known = paletteOf(screen.mode());
  std::vector<std::uint32_t> palette(static_cast<std::size_t>(screen.geometry().colours), 0);
  for (std::size_t i = 0; i < palette.size() && i < known.size(); ++i) palette[i] = known[i];
  return palette;
}

bool writeScreenPng(const Screen& screen, const std::string& path, PictureAspect aspect) {
  if (screen.mode() == ScreenMode::None) {
    report(path, "the screen shows nothing yet (no mode set)");
    return false;
  }
  const std::vector<std::uint32_t> palette = screenPalette(screen);
  const PictureSize size = pictureSize(screen.width(), screen.height(), aspect);
  if (size == PictureSize{screen.width(), screen.height()}) {
    return writeIndexedPng(path, screen.width(), screen.height(), screen.pixels(), palette);
  }
  const std::vector<std::uint8_t> scaled =
      scalePicture(screen.pixels(), screen.width(), screen.height(), size);
  return writeIndexedPng(path, size.width, size.height, scaled, palette);
}

bool writeScreenText(const Screen& screen, const std::string& path) {
  if (screen.mode() == ScreenMode::None) {
    report(path, "the screen shows nothing yet (no mode set)");
    return false;
  }
  std::string text;
  for (int row = 1; row <= screen.geometry().textRows; ++row) {
    text += screen.textRow(row);
    text += '\n';
  }
  return writeFileReplacing(path, [&](std::FILE* file) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  });
}

}  // namespace sphera
