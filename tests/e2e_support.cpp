// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e_support.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Runs a program as a child process and gathers what it did, then decodes the pictures it left so
// that tests can compare them. Both ways of running build the child's environment with
// headlessEnvironment and start it with posix_spawn, whose file actions set up its descriptors and
// working folder. runHeadless waits for the end and collects the output from scratch files, while
// TerminalRun keeps the child alive between calls and gathers its output in shown_. The PNG and
// GIF readers both produce Image pixels as 0xRRGGBB, the form that crop and describeDifference
// work on.
extern char** environ;

namespace sphera::testing {
namespace {

// Its own whole-file reader, not the tests' shared one: the packaging
// tests build this file without the emulated machine's library.
std::string slurp(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, not as an error.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Later steps win: the inherited variables first, then the headless defaults, then the caller's
// entries. A caller can therefore replace SPHERA_DISPLAY, or remove it with kUnset.
std::vector<std::string> headlessEnvironment(
    const std::map<std::string, std::string>& environment) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    // Splits at the first '=' only, so "A=b=c" gives the name A and the value "b=c".
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  env.erase("COMSPEC");
  env.erase("SPHERA_KEYS");
  env.erase("SPHERA_SHOT");
  env["SPHERA_DISPLAY"] = "headless";
  for (const auto& [name, value] : environment) {
    if (value == kUnset) {
      env.erase(name);
    } else {
      env[name] = value;
    }
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
  return entries;
}

ProgramRun runHeadless(const std::string& program, const std::filesystem::path& folder,
                       std::string_view keys, const std::map<std::string, std::string>& environment,
                       const std::vector<std::string>& args) {
  std::vector<std::string> entries = headlessEnvironment(environment);
  // These pointers reach into the strings of `entries`, which must stay unchanged until the spawn
  // has returned.
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  // mkdtemp overwrites the X's in place, so this has to be a writable array.
  char scratch[] = "/tmp/sphera-run-XXXXXX";
  if (!mkdtemp(scratch)) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = scratch;
  {
    // The enclosing block closes the stream, so the keys are flushed before the child opens the
    // file.
    std::ofstream in(dir / "keys", std::ios::binary);
    in.write(keys.data(), static_cast<std::streamsize>(keys.size()));
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Files rather than pipes for all three streams: no pipe can fill up and stall the child while
  // the parent only waits.
  posix_spawn_file_actions_addopen(&actions, 0, (dir / "keys").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // The actions take effect before the program is executed, so a relative `program` path would be
  // looked up from `folder`.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<std::string> words = args;
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  ProgramRun run;
  // A program ended by a signal has no exit status; -1 cannot be mistaken for one, as those run
  // from 0 to 255.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = slurp(dir / "out");
  run.err = slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return run;
}

TerminalRun::TerminalRun(const std::string& program, const std::filesystem::path& folder,
                         const std::map<std::string, std::string>& environment) {
  // O_NOCTTY keeps this terminal from becoming the test process's own controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string terminal = ptsname(master_);
  std::vector<std::string> entries = headlessEnvironment(environment);
  std::vector<char*> envp;
  for (auto& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, terminal.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  // The child has no use for the master side; an inherited copy would keep it open after the
  // parent closes its own.
  posix_spawn_file_actions_addclose(&actions, master_);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    // The destructor does not run when the constructor throws, so the master is closed here.
    close(master_);
    throw std::runtime_error("cannot start " + program);
  }
  pid_ = pid;
}

TerminalRun::~TerminalRun() {
  // The guard matters: kill with a pid of -1 would signal every process the user may signal. A
  // positive pid_ means finish has not yet reaped the child.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

// One write may accept only part of the keys, so the loop drops what was taken and sends the rest.
void TerminalRun::type(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t written = write(master_, keys.data(), keys.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw std::runtime_error("cannot type at the terminal");
    keys.remove_prefix(static_cast<std::size_t>(written));
  }
}

// False covers a timeout, a failed poll and a closed terminal alike; callers cannot tell them
// apart.
bool TerminalRun::readSome(int timeout_ms) {
  pollfd watched{master_, POLLIN, 0};
  if (poll(&watched, 1, timeout_ms) <= 0) return false;
  char bytes[4096];
  const ssize_t count = read(master_, bytes, sizeof bytes);
  if (count <= 0) return false;  // EIO: the program has closed the terminal
  shown_.append(bytes, static_cast<std::size_t>(count));
  return true;
}

// Only the very end of the output counts: if "ab" is awaited and "abc" has arrived, this keeps
// reading. Wait for text at which the program pauses. Text already at the end returns at once.
bool TerminalRun::waitFor(std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!shown_.ends_with(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Each read gets only the time left, so steady output cannot stretch the limit.
    if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
  }
  return true;
}

int TerminalRun::finish() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int wstatus = 0;
  // Keeps reading while it waits, since a child blocked on a full terminal would never end. The 10
  // ms poll also paces the loop.
  while (waitpid(pid_, &wstatus, WNOHANG) != pid_) {
    // pid_ is kept here, so the destructor still kills the program.
    if (std::chrono::steady_clock::now() > deadline) return -1;
    readSome(10);
  }
  // The child is reaped and its number may be reused, so the destructor must not signal it.
  pid_ = -1;
  // Output written just before the exit may still be waiting in the terminal.
  while (readSome(0)) {
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

std::string describeDifference(const Image& actual, const Image& expected) {
  char text[160];
  if (actual.width != expected.width || actual.height != expected.height) {
    std::snprintf(text, sizeof text, "the picture is %dx%d, not %dx%d", actual.width, actual.height,
                  expected.width, expected.height);
    return text;
  }
  std::size_t differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
    if (actual.rgb[i] == expected.rgb[i]) continue;
    if (differing == 0) first = i;
    ++differing;
  }
  if (differing == 0) return "";
  // The index turns into a position by row: with a width of 320, index 645 is x 5, y 2.
  const auto width = static_cast<std::size_t>(actual.width);
  std::snprintf(text, sizeof text,
                "%zu pixels differ, the first at x %zu, y %zu: #%06X where #%06X is expected",
                differing, first % width, first / width, static_cast<unsigned>(actual.rgb[first]),
                static_cast<unsigned>(expected.rgb[first]));
  return text;
}

std::optional<Image> readPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set between the two read calls: it makes libpng convert to three bytes per pixel, and
  // PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  Image result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(static_cast<std::size_t>(result.width) * result.height);
  for (std::size_t i = 0; i < result.rgb.size(); ++i) {
    result.rgb[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) |
                    bytes[3 * i + 2];
  }
  return result;
}

std::optional<Animation> readGif(const std::filesystem::path& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  if (DGifSlurp(gif) != GIF_OK || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &error);
    return std::nullopt;
  }
  Animation animation;
  animation.colours = static_cast<std::size_t>(gif->SColorMap->ColorCount);
  // One canvas serves all frames: a frame smaller than the screen changes only its own rectangle,
  // and the rest carries over.
  Image canvas{gif->SWidth, gif->SHeight,
               std::vector<std::uint32_t>(static_cast<std::size_t>(gif->SWidth) * gif->SHeight)};
  bool sound = true;
  for (int i = 0; i < gif->ImageCount && sound; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    const GifImageDesc& at = frame.ImageDesc;
    const ColorMapObject* map = at.ColorMap != nullptr ? at.ColorMap : gif->SColorMap;
    // A frame reaching outside the canvas would write past its pixels, so the whole animation is
    // refused.
    if (at.Left < 0 || at.Top < 0 || at.Left + at.Width > canvas.width ||
        at.Top + at.Height > canvas.height) {
      sound = false;
      break;
    }
    for (int y = 0; y < at.Height; ++y) {
      for (int x = 0; x < at.Width; ++x) {
        const int index = frame.RasterBits[static_cast<std::size_t>(y) * at.Width + x];
        // An index beyond the colour table falls back to entry 0 instead of reading past its end.
        const GifColorType c = map->Colors[index < map->ColorCount ? index : 0];
        canvas.rgb[static_cast<std::size_t>(at.Top + y) * canvas.width + at.Left + x] =
            (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
      }
    }
    // Zeroed first, so a frame without a control block gets a delay of 0.
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    animation.frames.push_back(canvas);
    animation.delays_cs.push_back(control.DelayTime);
  }
  DGifCloseFile(gif, &error);
  if (!sound) return std::nullopt;
  return animation;
}

// The rectangle must lie inside the image, as Image::at checks no bounds.
Image crop(const Image& image, int x, int y, int width, int height) {
  Image out{width, height, {}};
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) out.rgb.push_back(image.at(column, row));
  }
  return out;
}

}  // namespace sphera::testing
