#include "platform/keyboard.h"

#include "platform/backend.h"

namespace sphera {

std::optional<std::uint8_t> Keyboard::poll() {
  backend_.pumpKeys(*this, Backend::Pump::Poll);
  return take();
}

std::uint8_t Keyboard::wait() {
  backend_.pumpKeys(*this, Backend::Pump::Read);
  while (empty()) backend_.pumpKeys(*this, Backend::Pump::Wait);
  return *take();
}

bool Keyboard::push(std::uint8_t key) {
  if (full()) return false;
  ring_[(head_ + count_) % kCapacity] = key;
  ++count_;
  return true;
}

std::optional<std::uint8_t> Keyboard::take() {
  if (count_ == 0) return std::nullopt;
  const std::uint8_t key = ring_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return key;
}

}  // namespace sphera
