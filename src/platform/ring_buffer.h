// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A first-in first-out queue of fixed capacity that never allocates: the
// type-ahead of a keyboard that drops a key typed into a full buffer.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace sphera {

template <class T, std::size_t N>
class RingBuffer {
  static_assert(N > 0, "a ring buffer holds at least one element");

 public:
  static constexpr std::size_t capacity() { return N; }

  // False, and nothing stored, when the buffer is full.
  bool push(const T& value) {
    if (full()) return false;
    slots_[(head_ + count_) % N] = value;
    ++count_;
    return true;
  }

  // The oldest element, taken out; nullopt when empty.
  std::optional<T> pop() {
    if (empty()) return std::nullopt;
    T value = slots_[head_];
    head_ = (head_ + 1) % N;
    --count_;
    return value;
  }

  // The oldest element, left in place. Only when not empty.
  const T& front() const { return slots_[head_]; }

  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == N; }
  std::size_t size() const { return count_; }
  void clear() {
    head_ = 0;
    count_ = 0;
  }

 private:
  std::array<T, N> slots_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace sphera
