// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The bounded queue behind the type-ahead.
#include "platform/ring_buffer.h"

#include <gtest/gtest.h>

namespace sphera {
namespace {

TEST(RingBuffer, KeepsOrderAcrossTheWrapAndRefusesWhenFull) {
  RingBuffer<int, 3> ring;
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.pop(), std::nullopt);
  // Taking and adding moves the start round the storage several times.
  int next = 0;
  int expected = 0;
  for (int round = 0; round < 5; ++round) {
    while (ring.push(next)) ++next;
    EXPECT_TRUE(ring.full());
    EXPECT_EQ(ring.size(), 3u);
    EXPECT_EQ(ring.front(), expected);
    EXPECT_EQ(ring.pop(), expected++);
    EXPECT_EQ(ring.pop(), expected++);
    EXPECT_EQ(ring.size(), 1u);
  }
  // The value refused when full was not stored: the next one out is the
  // oldest that went in.
  EXPECT_EQ(ring.pop(), expected);
  EXPECT_TRUE(ring.empty());
}

TEST(RingBuffer, ClearEmptiesAndFreesEveryPlace) {
  RingBuffer<char, 2> ring;
  ring.push('a');
  ring.pop();
  ring.push('b');
  ring.push('c');
  ring.clear();
  EXPECT_TRUE(ring.empty());
  EXPECT_TRUE(ring.push('d'));
  EXPECT_TRUE(ring.push('e'));
  EXPECT_FALSE(ring.push('f'));
  EXPECT_EQ(ring.pop(), 'd');
  EXPECT_EQ(ring.pop(), 'e');
}

}  // namespace
}  // namespace sphera
