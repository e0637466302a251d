// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard: a bounded type-ahead buffer filled by the backend.
//
// Keys are the codes a DOS program reads: printable ASCII, 13 Enter, 8
// Backspace, 27 Esc, 3 Ctrl-C.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/ring_buffer.h"

namespace sphera {

class Backend;

namespace keys {
inline constexpr std::uint8_t kCtrlC = 3;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEscape = 27;
}  // namespace keys

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 64;

  explicit Keyboard(Backend& backend) : backend_(backend) {}

  // Returns at once: a key from the buffer, or none.
  std::optional<std::uint8_t> poll();
  // Waits, without spending processor time, until a key is there.
  std::uint8_t wait();

  // For backends: false when the buffer is full and the key was dropped,
  // as the old machine beeped and forgot it.
  bool push(std::uint8_t key) { return typeAhead_.push(key); }
  bool full() const { return typeAhead_.full(); }
  bool empty() const { return typeAhead_.empty(); }

 private:
  Backend& backend_;
  RingBuffer<std::uint8_t, kCapacity> typeAhead_;
};

}  // namespace sphera
