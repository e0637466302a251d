// The window backend (SDL2): the screen in a real window, keys as typed.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace sphera {

// Null when no display can be reached.
std::unique_ptr<Backend> makeWindowBackend();

}  // namespace sphera
