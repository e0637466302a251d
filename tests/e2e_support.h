// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Running the real programs headless, the way a user's script would.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sphera::testing {

struct ProgramRun {
  int status = -1;  // exit status, or -1 if the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// An environment value that removes the variable instead (an environment
// entry cannot hold a NUL).
inline const std::string kUnset(1, '\0');

// Runs `program` in `folder` with SPHERA_DISPLAY=headless and `keys` as the
// key script on standard input. COMSPEC is removed unless `environment`
// sets it; entries of `environment` are added or replace inherited ones, or
// remove them when they are kUnset.
ProgramRun runHeadless(const std::string& program, const std::filesystem::path& folder,
                       std::string_view keys,
                       const std::map<std::string, std::string>& environment = {},
                       const std::vector<std::string>& args = {});

// The environment runHeadless gives a program, as "NAME=value" entries.
std::vector<std::string> headlessEnvironment(const std::map<std::string, std::string>& environment);

// A program started on a pseudo-terminal (standard input, output and error
// all on it), as a person at a shell would run it. What it writes is read
// back as the terminal shows it (new lines as "\r\n").
class TerminalRun {
 public:
  TerminalRun(const std::string& program, const std::filesystem::path& folder,
              const std::map<std::string, std::string>& environment = {});
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Types `keys` at the terminal.
  void type(std::string_view keys);
  // Reads until the screen so far ends with `text`, or 10 seconds pass (a
  // guard against a program that hangs, not a measure of speed); false then.
  bool waitFor(std::string_view text);
  // Waits for the program to end and reads the rest; its exit status, or -1.
  int finish();
  // Everything the terminal has shown so far.
  const std::string& shown() const { return shown_; }

 private:
  bool readSome(int timeout_ms);

  int master_ = -1;
  int pid_ = -1;
  std::string shown_;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, row by row
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Image> readPng(const std::filesystem::path& path);

// An animated GIF decoded with giflib: each frame as it is shown (drawn over
// the frames before it), and its delay in hundredths of a second.
struct Animation {
  std::vector<Image> frames;
  std::vector<int> delays_cs;
  std::size_t colours = 0;  // entries of the global colour table
};
std::optional<Animation> readGif(const std::filesystem::path& path);

// `width` x `height` pixels of `image` from (x, y).
Image crop(const Image& image, int x, int y, int width, int height);
// Empty when the pictures are the same; otherwise how they differ, for a
// person: the size, or the number of differing pixels and the first of them
// (row by row) with both colours, "#RRGGBB".
std::string describeDifference(const Image& actual, const Image& expected);

inline const std::string kSphera4 = SPHERA4_PATH;
inline const std::string kSphera16 = SPHERA16_PATH;
#ifdef SPHERA_SNAP_PATH
inline const std::string kSpheraSnap = SPHERA_SNAP_PATH;
#else
inline const std::string kSpheraSnap;  // not built: its tests skip
#endif

}  // namespace sphera::testing
