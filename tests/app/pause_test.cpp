// The pause lets the window process its messages at least once, even when it is 0 ms long.
#include <gtest/gtest.h>

#include "app/pause.h"

namespace quorrin::test {
namespace {

TEST(PauseWithMessages, ProcessesMessagesAtLeastOnceEvenForZero) {
  int rounds = 0;
  PauseWithMessages(0, [&] { ++rounds; });
  EXPECT_GE(rounds, 1);
  PauseWithMessages(0, nullptr);  // no window: nothing to process, and no crash
}

}  // namespace
}  // namespace quorrin::test
