// Screenshots on request: the screen saved as sphera-0001.png,
// sphera-0002.png, ... in a folder, never over an existing file.
#pragma once

#include <optional>
#include <string>

namespace sphera {

class Screen;

// The path written, or nullopt (with a message on standard error) when no
// name is free or the file cannot be written.
std::optional<std::string> writeNumberedScreenPng(const Screen& screen,
                                                  const std::string& folder = ".");

}  // namespace sphera
