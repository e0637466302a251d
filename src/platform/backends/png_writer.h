// Snapshots of the screen: a PNG at the screen's own resolution, one file
// pixel per screen pixel, in the palette's colours, and its text rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sphera {

class Screen;

// Written to a temporary name and renamed into place. Returns false, with a
// message on standard error, when the file cannot be written or the screen
// shows no mode yet.
bool writeScreenPng(const Screen& screen, const std::string& path);
// The 25 text rows, trailing blanks dropped, LF line ends.
bool writeScreenText(const Screen& screen, const std::string& path);

// An 8-bit palette PNG of `width` x `height` indices, row by row; `palette`
// holds 0xRRGGBB per index (at most 256). Same writing rules as above.
bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette);

}  // namespace sphera
