// Placeholder until this unit is built.
#include "platform/screen.h"
#include <algorithm>
#include "platform/failure.h"

namespace sphera {
ModeGeometry geometryOf(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Cga320x200: return {320, 200, 4, 40, 25, 8, 8};
    case ScreenMode::Ega640x350: return {640, 350, 16, 80, 25, 8, 14};
    case ScreenMode::None: break;
  }
  return {0, 0, 1, 0, 0, 0, 0};
}
std::span<const std::uint32_t> paletteOf(ScreenMode) { return {}; }
std::size_t blockBytes(ScreenMode, int, int) { return 0; }
void Screen::setMode(ScreenMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  geometry_ = geometryOf(mode);
  pixels_.assign(static_cast<std::size_t>(geometry_.width) * geometry_.height, 0);
  text_.assign(static_cast<std::size_t>(geometry_.textColumns) * geometry_.textRows, ' ');
  ++changes_;
}
void Screen::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  std::fill(text_.begin(), text_.end(), ' ');
  ++changes_;
}
std::uint8_t Screen::pixel(int, int) const { return 0; }
void Screen::setPixel(int, int, int) {}
void Screen::ellipse(int, int, int, int, std::optional<Real>) {}
void Screen::fill(int, int, int, int) {}
void Screen::box(int, int, int, int, int) {}
void Screen::capture(int, int, int, int, BlockBuffer&) const {}
void Screen::paste(int, int, const BlockBuffer&) { ++pastes_; }
void Screen::putChar(int row, int column, char c) {
  text_[static_cast<std::size_t>(row - 1) * geometry_.textColumns + column - 1] = c;
  ++changes_;
}
char Screen::charAt(int row, int column) const {
  return text_[static_cast<std::size_t>(row - 1) * geometry_.textColumns + column - 1];
}
void Screen::scrollRows(int, int) {}
std::string Screen::textRow(int row) const {
  std::string s(text_.begin() + (row - 1) * geometry_.textColumns, text_.begin() + row * geometry_.textColumns);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}
int Screen::clampColour(int colour) const { return colour; }
}  // namespace sphera
