// The short pause a window makes after showing a file, so that its progress can be seen and a
// stop request caught.
#pragma once

#include <cstdint>
#include <functional>

namespace quorrin {

// Lets the window process its waiting messages over and over until more than ms milliseconds have
// passed on the monotonic clock; at least once, even for 0 ms. A polling loop: processMessages is
// the toolkit's "process pending events" and the loop neither sleeps nor blocks in between.
void PauseWithMessages(std::uint32_t ms, const std::function<void()>& processMessages);

}  // namespace quorrin
