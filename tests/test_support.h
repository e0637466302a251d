// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sphera::testing {

// A fresh folder that becomes the current folder for the test's lifetime and
// is removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file in the folder, bytes exactly as given.
  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace sphera::testing
