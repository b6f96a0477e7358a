/*
 * Busy-waits on the steady clock, handing control to the callback each round; an empty callback is
 * skipped and only time passes.
 */
#include "app/pause.h"

#include <chrono>

namespace quorrin {

void PauseWithMessages(std::uint32_t ms, const std::function<void()>& processMessages) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const auto wait = std::chrono::milliseconds(ms);
  do {
    if (processMessages) processMessages();
  } while (Clock::now() - start <= wait);
}

}  // namespace quorrin
