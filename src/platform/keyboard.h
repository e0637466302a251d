// The keyboard: a bounded type-ahead buffer filled by the backend.
//
// Keys are the codes a DOS program reads: printable ASCII, 13 Enter, 8
// Backspace, 27 Esc, 3 Ctrl-C.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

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
  bool push(std::uint8_t key);
  bool full() const { return count_ == kCapacity; }
  bool empty() const { return count_ == 0; }

 private:
  std::optional<std::uint8_t> take();

  Backend& backend_;
  std::array<std::uint8_t, kCapacity> ring_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace sphera
