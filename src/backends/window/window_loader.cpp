// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The programs' side of the window module: found from the program's own
// place (beside it in a build tree, where the install put it otherwise),
// opened once, and never closed, as SDL's threads and handlers live in it
// until the program ends.
#include "backends/window/window_loader.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "backends/window/window.h"
#include "backends/window/window_module.h"
#include "platform/stop_request.h"

namespace sphera {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool present(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

struct Module {
  const WindowModule* calls = nullptr;
  std::string problem;  // why `calls` is null
};

Module failed(const fs::path& path, std::string reason) {
  // The dynamic loader names the file itself, mostly.
  const std::string prefix = path.string() + ": ";
  if (reason.starts_with(prefix)) reason.erase(0, prefix.size());
  return {nullptr, "cannot load the window module " + path.string() + ": " + reason};
}

Module load() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) {
    return {nullptr, "cannot load the window module " + std::string(kWindowModuleFile) +
                         ": the program's own folder is unknown (" + error.message() + ")"};
  }
  const fs::path folder = self.parent_path();
  fs::path path = folder / kWindowModuleFile;
  if (!present(path))
    path = (folder / SPHERA_WINDOW_MODULE_FROM_BIN / kWindowModuleFile).lexically_normal();
  // Every symbol is bound now, so a module that does not fit this program
  // is refused here with the name of what is missing, not later in a crash.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return failed(path, dlerror());
  auto* entry = reinterpret_cast<decltype(&spheraWindowModule)>(dlsym(module, kWindowModuleEntry));
  if (entry == nullptr) return failed(path, dlerror());
  const WindowModule* calls = entry(kWindowModuleInterface, SPHERA_VERSION);
  if (calls == nullptr)
    return failed(path, "it was built for another version than " SPHERA_VERSION);
  return {calls, ""};
}

// Empty until a display is first looked for.
std::optional<Module>& loadedModule() {
  static std::optional<Module> loaded;
  return loaded;
}

const Module& module() {
  std::optional<Module>& loaded = loadedModule();
  if (!loaded) loaded = load();
  return *loaded;
}

}  // namespace

bool displayMayBeReachable() {
  // A driver the user named is SDL's to try, whatever it is.
  if (!environment("SDL_VIDEODRIVER").empty()) return true;
  if (!environment("DISPLAY").empty()) return true;
  if (!environment("WAYLAND_SOCKET").empty()) return true;
  // The compositor's socket is WAYLAND_DISPLAY when that is a path, else
  // that name (wayland-0 when unset) in the runtime folder.
  const std::string wayland = environment("WAYLAND_DISPLAY");
  const std::string runtime = environment("XDG_RUNTIME_DIR");
  if (wayland.starts_with('/')) {
    if (present(wayland)) return true;
  } else if (!runtime.empty() &&
             present(fs::path(runtime) / (wayland.empty() ? "wayland-0" : wayland))) {
    return true;
  }
  return present("/dev/dri");
}

std::string windowModuleProblem() {
  const std::optional<Module>& loaded = loadedModule();
  return loaded ? loaded->problem : "";
}

bool windowBackendBuilt() { return true; }

bool openWindowDisplay() {
  // Before the module and SDL under it load, which takes a while, so that
  // an early stop signal ends the program as politely as a later one.
  watchStopSignals(true);
  const Module& loaded = module();
  return loaded.calls != nullptr && loaded.calls->openDisplay();
}

std::unique_ptr<Backend> makeWindowBackend(KeyScriptPlayer::StepSource script,
                                           std::string scriptName, PictureAspect aspect) {
  const Module& loaded = module();
  if (loaded.calls == nullptr) return nullptr;
  return std::unique_ptr<Backend>(
      loaded.calls->makeBackend(std::move(script), std::move(scriptName), aspect));
}

std::unique_ptr<Backend> makeWindowBackend(std::vector<KeyScriptStep> script,
                                           PictureAspect aspect) {
  return makeWindowBackend(KeyScriptPlayer::stepsOf(std::move(script)), "(script)", aspect);
}

}  // namespace sphera
