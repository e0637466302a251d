// Finding a free screenshot name and writing the screen under it.
#include "platform/backends/png_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/backends/png_writer.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace sphera {

std::optional<std::string> writeNumberedScreenPng(const Screen& screen, const std::string& folder) {
  if (screen.mode() == ScreenMode::None) return std::nullopt;
  for (int number = 1; number <= 9999; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "sphera-%04d.png", number);
    const std::string path = folder + "/" + name;
    // Creating the name exclusively claims it, even against another
    // program saving at the same moment; the PNG then replaces our claim.
    const int claim = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (claim < 0) {
      if (errno == EEXIST) continue;
      std::fprintf(stderr, "Cannot save a screenshot in %s: %s\n", shownInMessage(folder).c_str(),
                   std::strerror(errno));
      return std::nullopt;
    }
    close(claim);
    if (writeScreenPng(screen, path)) return path;
    std::remove(path.c_str());
    return std::nullopt;
  }
  std::fprintf(stderr, "Cannot save a screenshot: sphera-0001.png to sphera-9999.png all exist\n");
  return std::nullopt;
}

}  // namespace sphera
