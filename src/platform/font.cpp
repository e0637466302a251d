// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The glyph tables, read at build time from the two drawn designs, so what
// is drawn there is exactly what the screen shows.
#include "platform/font.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace sphera {
namespace {

constexpr int kFirst = 32;
constexpr int kCount = 95;
constexpr int kShortRows = 8;
constexpr int kTallRows = 14;

constexpr std::string_view kShortDesign =
#include "platform/font_8x8.inc"
    ;

constexpr std::string_view kTallDesign =
#include "platform/font_8x14.inc"
    ;

template <int Rows>
using Glyphs = std::array<std::array<std::uint8_t, Rows>, kCount>;

constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "a character's line starts with its code in two upper-case hex digits";
}

// Reads a design: for each character in code order, a line with its code
// (and a name after it), then `Rows` lines of eight '#' or '.'. Any slip in
// the layout throws, which in a constant expression stops the build.
template <int Rows>
constexpr Glyphs<Rows> parse(std::string_view art) {
  Glyphs<Rows> glyphs{};
  std::size_t at = 0;
  const auto nextLine = [&art, &at] {
    const std::size_t end = art.find('\n', at);
    if (end == std::string_view::npos) throw "the design ends in the middle of a character";
    const std::string_view line = art.substr(at, end - at);
    at = end + 1;
    return line;
  };
  if (nextLine() != "") throw "the design starts on the line after its opening quote";
  for (int code = kFirst; code < kFirst + kCount; ++code) {
    const std::string_view head = nextLine();
    if (head.size() < 2 || hexDigit(head[0]) * 16 + hexDigit(head[1]) != code) {
      throw "characters must come in code order, each headed by its code";
    }
    for (int r = 0; r < Rows; ++r) {
      const std::string_view row = nextLine();
      if (row.size() != 8) throw "a pixel row is eight '#' or '.'";
      std::uint8_t bits = 0;
      for (int c = 0; c < 8; ++c) {
        const char dot = row[static_cast<std::size_t>(c)];
        if (dot != '#' && dot != '.') throw "a pixel row holds only '#' and '.'";
        if (dot == '#') bits = static_cast<std::uint8_t>(bits | (0x80U >> c));
      }
      glyphs[static_cast<std::size_t>(code - kFirst)][static_cast<std::size_t>(r)] = bits;
    }
  }
  if (at != art.size()) throw "the design has lines after the last character";
  return glyphs;
}

constexpr Glyphs<kShortRows> kShort = parse<kShortRows>(kShortDesign);
constexpr Glyphs<kTallRows> kTall = parse<kTallRows>(kTallDesign);

constexpr std::array<std::uint8_t, kShortRows> kBlankShort{};
constexpr std::array<std::uint8_t, kTallRows> kBlankTall{};

}  // namespace

std::span<const std::uint8_t> glyphRows(char c, int cellHeight) {
  const int code = static_cast<unsigned char>(c);
  const bool printable = code >= kFirst && code < kFirst + kCount;
  const auto index = static_cast<std::size_t>(code - kFirst);
  if (cellHeight == kTallRows) return printable ? kTall[index] : kBlankTall;
  return printable ? kShort[index] : kBlankShort;
}

}  // namespace sphera
