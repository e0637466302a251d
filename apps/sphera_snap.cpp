// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// sphera-snap: one command from a molecule file to its sheet and a spinning
// GIF. The drawing is done by an engine built with the chosen program's
// profile (sphera-snap4, sphera-snap16: a process holds one profile only);
// this front checks the command line, finds the engine beside itself or in
// ../libexec/sphera, and becomes it, so that one process owns the run, its
// temporary folder and its outputs from start to end.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/text.h"
#include "snap/snap_options.h"

namespace {

namespace fs = std::filesystem;

fs::path findEngine(int program) {
  const std::string name = "sphera-snap" + std::to_string(program);
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path here = error ? fs::path(".") : self.parent_path();
  for (const fs::path& candidate : {here / name, here / ".." / "libexec" / "sphera" / name}) {
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return here / name;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace sphera::snap;
  const std::vector<std::string> args(argv + 1, argv + argc);
  SnapOptions options;
  try {
    options = parseSnapOptions(args);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "sphera-snap: %s\n%s", sphera::shownInMessage(error.what()).c_str(),
                 kUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const fs::path engine = findEngine(options.program);
  std::vector<char*> engineArgs;
  std::string engineName = engine.string();
  engineArgs.push_back(engineName.data());
  for (int i = 1; i < argc; ++i) engineArgs.push_back(argv[i]);
  engineArgs.push_back(nullptr);
  std::fflush(nullptr);
  execv(engineName.c_str(), engineArgs.data());
  const int error = errno;
  std::fprintf(stderr, "sphera-snap: cannot start %s: %s\n",
               sphera::shownInMessage(engineName).c_str(), std::strerror(error));
  return 1;
}
