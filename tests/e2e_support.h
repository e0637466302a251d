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

// Runs `program` in `folder` with SPHERA_DISPLAY=headless and `keys` as the
// key script on standard input. COMSPEC is removed unless `environment`
// sets it; entries of `environment` are added or replace inherited ones.
// `args` follow the program's name on its command line.
ProgramRun runHeadless(const std::string& program, const std::filesystem::path& folder,
                       std::string_view keys,
                       const std::map<std::string, std::string>& environment = {},
                       const std::vector<std::string>& args = {});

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

inline const std::string kSphera4 = SPHERA4_PATH;
inline const std::string kSphera16 = SPHERA16_PATH;
#ifdef SPHERA_SNAP_PATH
inline const std::string kSpheraSnap = SPHERA_SNAP_PATH;
#endif

}  // namespace sphera::testing
