// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Encoding the frames with giflib into the spool.
#include "capture/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "capture/scaler.h"

namespace sphera {
namespace {

// Browsers show a delay of 0 or 1 hundredth as a tenth of a second, which
// would slow the animation down; a frame due to last less is merged into
// the one after it instead.
constexpr std::int64_t kShortestDelay_cs = 2;
constexpr std::int64_t kLongestDelay_cs = 65535;

int toSpool(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* spool = static_cast<std::FILE*>(gif->UserData);
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count), spool));
}

int bitsFor(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

std::int64_t hundredths(std::int64_t us) { return std::max<std::int64_t>(us, 0) / 10'000; }

// An unnamed file in TMPDIR (else /tmp), where the user keeps such files:
// it has no name to leave behind, whatever ends the program.
std::FILE* openSpool() {
  const char* setting = std::getenv("TMPDIR");
  const std::string folder = setting != nullptr && *setting != '\0' ? setting : "/tmp";
  int fd = -1;
#ifdef O_TMPFILE
  // A file system without unnamed files refuses; a named file, removed at
  // once, does as well (and says why a missing folder cannot take one).
  fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#endif
  if (fd < 0) {
    std::string name = folder + "/.sphera-spool.XXXXXX";
    fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    ::unlink(name.c_str());
  }
  std::FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}

}  // namespace

GifRecorder::~GifRecorder() { close(); }

void GifRecorder::close() {
  if (gif_ != nullptr) {
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
    gif_ = nullptr;
  }
  if (spool_ != nullptr) std::fclose(spool_);
  spool_ = nullptr;
}

std::optional<std::string> GifRecorder::start(int width, int height,
                                              std::span<const std::uint32_t> palette,
                                              PictureSize size) {
  close();
  error_.reset();
  hasPending_ = false;
  frames_ = 0;
  stored_ = 0;
  if (width <= 0 || height <= 0 || size.width <= 0 || size.height <= 0 || palette.empty() ||
      palette.size() > 256 || size.width > 65535 || size.height > 65535) {
    return "no picture to record";
  }
  width_ = width;
  height_ = height;
  size_ = size;
  const std::size_t pixels = static_cast<std::size_t>(size.width) * size.height;
  written_.assign(pixels, 0);
  pending_.assign(pixels, 0);

  spool_ = openSpool();
  if (spool_ == nullptr) return std::string("no room for the recording: ") + std::strerror(errno);
  int error = 0;
  gif_ = EGifOpen(spool_, toSpool, &error);
  if (gif_ == nullptr) {
    close();
    return GifErrorString(error);
  }
  // Delays and the loop need GIF89a; giflib only knows to say so when it
  // writes a whole file at once.
  EGifSetGifVersion(gif_, true);

  const int bits = bitsFor(palette.size());
  std::array<GifColorType, 256> colours{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colours[i] = {static_cast<GifByteType>(palette[i] >> 16),
                  static_cast<GifByteType>(palette[i] >> 8), static_cast<GifByteType>(palette[i])};
  }
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  if (map == nullptr) {
    close();
    return "out of memory";
  }
  const int described = EGifPutScreenDesc(gif_, size.width, size.height, bits, 0, map);
  GifFreeMapObject(map);
  if (described == GIF_ERROR) {
    failWith(gif_->Error);
    return error_;
  }

  // Loop for ever, as people expect of a GIF in a slide or a chat.
  static const GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kLoopName, kLoopName) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    failWith(gif_->Error);
    return error_;
  }
  return std::nullopt;
}

void GifRecorder::failWith(int giflibError) {
  if (!error_) {
    error_ = std::ferror(spool_) != 0 ? std::string("no room for the recording")
                                      : std::string(GifErrorString(giflibError));
  }
  close();
}

void GifRecorder::addFrame(std::span<const std::uint8_t> pixels, std::int64_t at_us) {
  if (gif_ == nullptr || pixels.size() != static_cast<std::size_t>(width_) * height_) return;
  const std::int64_t at_cs = hundredths(at_us);
  if (!hasPending_) {
    pendingStart_cs_ = at_cs;
    ++frames_;
  } else if (at_cs - pendingStart_cs_ >= kShortestDelay_cs) {
    writePendingFor(at_cs - pendingStart_cs_);
    if (gif_ == nullptr) return;
    pendingStart_cs_ = at_cs;
    ++frames_;
  }
  if (size_.width == width_ && size_.height == height_) {
    std::copy(pixels.begin(), pixels.end(), pending_.begin());
  } else {
    scalePictureInto(pixels, width_, height_, size_, pending_);
  }
  hasPending_ = true;
}

void GifRecorder::writePendingFor(std::int64_t delay_cs) {
  // One delay holds at most 655.35 s; a frame shown for longer (a window
  // left at the menu) goes on as unchanged frames, so the time stays true.
  while (delay_cs > kLongestDelay_cs) {
    writePending(static_cast<int>(kLongestDelay_cs));
    if (gif_ == nullptr) return;
    pending_ = written_;
    hasPending_ = true;
    delay_cs -= kLongestDelay_cs;
  }
  writePending(static_cast<int>(std::max(delay_cs, kShortestDelay_cs)));
}

void GifRecorder::writePending(int delay_cs) {
  // The first frame is whole; later ones only where they differ from what
  // the GIF already shows. An unchanged frame still takes its place in time,
  // as one unchanged pixel.
  PixelRect area{0, 0, size_.width, size_.height};
  if (stored_ > 0) {
    area = changedArea(written_, pending_, size_.width);
    if (area.empty()) area = {0, 0, 1, 1};
  }
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, area.x, area.y, area.width, area.height, false, nullptr) ==
          GIF_ERROR) {
    failWith(gif_->Error);
    return;
  }
  for (int y = area.y; y < area.y + area.height; ++y) {
    GifPixelType* row = pending_.data() + static_cast<std::size_t>(y) * size_.width + area.x;
    if (EGifPutLine(gif_, row, area.width) == GIF_ERROR) {
      failWith(gif_->Error);
      return;
    }
  }
  // Each frame reaches the spool file as it is taken, so that a full disc
  // ends the recording there and then, not unseen at its end.
  if (std::fflush(spool_) != 0) {
    failWith(E_GIF_ERR_WRITE_FAILED);
    return;
  }
  // The pending picture is now what the GIF shows; the next frame
  // overwrites the other buffer whole.
  written_.swap(pending_);
  hasPending_ = false;
  ++stored_;
}

std::optional<std::string> GifRecorder::finish(std::int64_t end_us) {
  if (gif_ == nullptr) {
    close();
    return error_ ? error_ : std::optional<std::string>("nothing was recorded");
  }
  if (hasPending_) {
    writePending(static_cast<int>(
        std::clamp(hundredths(end_us) - pendingStart_cs_, kShortestDelay_cs, kLongestDelay_cs)));
    if (gif_ == nullptr) return error_;
  }
  if (stored_ == 0) {
    close();
    error_ = "nothing was recorded";
    return error_;
  }
  int error = 0;
  const int closed = EGifCloseFile(gif_, &error);
  gif_ = nullptr;
  if (closed == GIF_ERROR || std::fflush(spool_) != 0 || std::ferror(spool_) != 0) {
    error_ = closed == GIF_ERROR ? GifErrorString(error) : "no room for the recording";
    close();
    return error_;
  }
  return std::nullopt;
}

bool GifRecorder::writeTo(std::FILE* out) const {
  if (spool_ == nullptr || gif_ != nullptr || error_) return false;
  std::rewind(spool_);
  std::array<char, 1 << 16> chunk{};
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), spool_);
    if (got > 0 && std::fwrite(chunk.data(), 1, got, out) != got) return false;
    if (got < chunk.size()) return std::ferror(spool_) == 0;
  }
}

}  // namespace sphera
