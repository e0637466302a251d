// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/keyboard.h"

#include "platform/backend.h"

namespace sphera {

// Has the backend pump keys into the type-ahead buffer, then takes one out.
std::optional<std::uint8_t> Keyboard::poll() {
  backend_.pumpKeys(*this, Backend::Pump::Poll);
  return typeAhead_.pop();
}

std::uint8_t Keyboard::wait() {
  backend_.pumpKeys(*this, Backend::Pump::Read);
  while (empty()) backend_.pumpKeys(*this, Backend::Pump::Wait);
  // The loop ends only once a key is buffered, so this has a value.
  return *typeAhead_.pop();
}

}  // namespace sphera
