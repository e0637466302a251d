// Keys the window has seen but the program has not yet been handed: they
// arrive while the program draws, and wait here as in the machine's own
// type-ahead buffer, which is as small.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/keyboard.h"

namespace sphera {

class TypedKeys {
 public:
  // Dropped when full, as the old keyboard beeped and forgot the key.
  void push(std::uint8_t key) {
    if (count_ == ring_.size()) return;
    ring_[(head_ + count_) % ring_.size()] = key;
    ++count_;
  }
  bool empty() const { return count_ == 0; }
  // Hands over as many as the keyboard has room for.
  void moveInto(Keyboard& keyboard) {
    while (count_ > 0 && keyboard.push(ring_[head_])) {
      head_ = (head_ + 1) % ring_.size();
      --count_;
    }
  }

 private:
  std::array<std::uint8_t, Keyboard::kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace sphera
