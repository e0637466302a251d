// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Keys the window has seen but the program has not yet been handed: they
// arrive while the program draws, and wait here as in the machine's own
// type-ahead buffer, which is as small.
#pragma once

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/ring_buffer.h"

namespace sphera {

class TypedKeys {
 public:
  // Dropped when full, as the old keyboard beeped and forgot the key.
  void push(std::uint8_t key) { keys_.push(key); }
  bool empty() const { return keys_.empty(); }
  // Hands over as many as the keyboard has room for.
  void moveInto(Keyboard& keyboard) {
    while (!keys_.empty() && keyboard.push(keys_.front())) keys_.pop();
  }

 private:
  RingBuffer<std::uint8_t, Keyboard::kCapacity> keys_;
};

}  // namespace sphera
