// Snapshots for the WebAssembly builds, which have no libpng: the same palette
// PNG, one file pixel per screen pixel, with the image data in stored
// (uncompressed) deflate blocks. The pixels are what the tests compare, and a
// screen is small enough that leaving it uncompressed costs nothing.
//
// Same writing rules as the native writer: a temporary file created beside
// the target, renamed into place once complete.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backends/png_writer.h"
#include "platform/console.h"
#include "platform/screen.h"

namespace sphera {
namespace {

void report(const std::string& path, const char* what) {
  std::fprintf(stderr, "Cannot write %s: %s\n", path.c_str(), what);
}

// Table-driven CRC-32, low bit first; the table is built once, on the first call. The value is
// inverted on the way in and again on the way out, so an earlier result passed as `crc` carries on
// over further bytes as if both runs were one.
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
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFU] ^ (crc >> 8);
  return ~crc;
}

// PNG stores its integers high byte first, whatever the machine's order: 800 goes out as 0, 0, 3,
// 32.
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends one PNG chunk. `type` must hold at least four characters, as exactly four are copied.
void putChunk(std::vector<std::uint8_t>& out, const char* type,
              const std::vector<std::uint8_t>& body) {
  putBigEndian(out, static_cast<std::uint32_t>(body.size()));
  // The length counts the body alone, while the checksum covers type and body, so its start is
  // marked after the length has gone in.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  putBigEndian(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks (at most 65535 bytes each).
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
  // The zlib header: deflate with a 32K window. Read as one big-endian number, the two bytes must
  // divide by 31, and 0x7801 = 30721 = 31 * 991 does.
  std::vector<std::uint8_t> out{0x78, 0x01};
  std::size_t done = 0;
  // The body runs at least once, so empty input still yields the final block a stream must end
  // with.
  do {
    const std::size_t size = std::min<std::size_t>(raw.size() - done, 65535);
    const bool last = done + size == raw.size();
    // A block opens with its last-block flag, then its size and the size's complement, both low
    // byte first. 70000 bytes make two blocks: 65535 (FF FF 00 00), then 4465 (71 11 8E EE) with
    // the flag set.
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(size));
    out.push_back(static_cast<std::uint8_t>(size >> 8));
    out.push_back(static_cast<std::uint8_t>(~size));
    out.push_back(static_cast<std::uint8_t>(~size >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(done),
               raw.begin() + static_cast<std::ptrdiff_t>(done + size));
    done += size;
  } while (done < raw.size());
  // Adler-32 over the raw bytes, without the block headers. Reducing at each step keeps both sums
  // below 65521, so each fits its 16-bit half; a single byte 5 gives 0x00060006.
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBigEndian(out, (b << 16) | a);
  return out;
}

// Until the rename, a file already at `path` keeps its old content, so a failed write leaves it
// whole.
bool writeReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string temporary = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd < 0) {
    report(path, std::strerror(errno));
    return false;
  }
  std::size_t written = 0;
  // write() may take only part of what it is given, so the rest is offered again from where it
  // stopped.
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = close(fd) == 0;
  // The order matters: the rename is tried only after every byte was written and the close
  // succeeded.
  if (written != bytes.size() || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    report(path, "write failed");
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool writeIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette) {
  // The sign checks come first, so the conversion to size_t never sees a negative width.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<std::size_t>(width) * height ||
      palette.empty() || palette.size() > 256) {
    report(path, "no picture to write");
    return false;
  }
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit palette indices, no interlace
  putChunk(png, "IHDR", header);
  std::vector<std::uint8_t> colours;
  for (const std::uint32_t rgb : palette) {
    colours.insert(colours.end(),
                   {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb)});
  }
  putChunk(png, "PLTE", colours);
  std::vector<std::uint8_t> raw;
  // Every row gains one filter byte in front: 320 x 200 pixels become 64200 bytes.
  raw.reserve(pixels.size() + static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    raw.insert(raw.end(), row, row + width);
  }
  putChunk(png, "IDAT", storedZlib(raw));
  putChunk(png, "IEND", {});
  return writeReplacing(path, png);
}

bool writeScreenPng(const Screen& screen, const std::string& path) {
  if (screen.mode() == ScreenMode::None) {
    report(path, "the screen shows nothing yet (no mode set)");
    return false;
  }
  const std::span<const std::uint32_t> known = paletteOf(screen.mode());
  // The palette has as many entries as the mode has colours; those without a known colour stay
  // black.
  std::vector<std::uint32_t> palette(static_cast<std::size_t>(screen.geometry().colours), 0);
  for (std::size_t i = 0; i < palette.size() && i < known.size(); ++i) palette[i] = known[i];
  return writeIndexedPng(path, screen.width(), screen.height(), screen.pixels(), palette);
}

bool writeScreenText(const Screen& screen, const std::string& path) {
  if (screen.mode() == ScreenMode::None) {
    report(path, "the screen shows nothing yet (no mode set)");
    return false;
  }
  std::string text;
  // Text rows count from 1, and the last one gets a line end too.
  for (int row = 1; row <= Console::kRows; ++row) {
    text += screen.textRow(row);
    text += '\n';
  }
  return writeReplacing(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace sphera
