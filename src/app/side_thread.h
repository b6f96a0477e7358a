// Work on a large output that goes on in a thread of its own beside the caller's: the file written
// while the output is checked, the kept records compared while it is read back. A thread costs
// more than it saves on a small output, and is not to be had everywhere (a browser's module
// without threads): the caller then does the work itself, one step after the other.
#pragma once

#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace quorrin {

class SideThread {
 public:
  // The least output worth a thread.
  static constexpr std::size_t kWorthFrom = 4 << 20;

  SideThread() = default;
  SideThread(const SideThread&) = delete;
  SideThread& operator=(const SideThread&) = delete;
  ~SideThread() { Wait(); }

  // Starts `work` in a thread for an output of `bytes` bytes; false, and nothing started, for a
  // smaller output or where no thread can be had.
  template <class Work>
  bool Start(std::size_t bytes, Work work) noexcept {
    if (bytes < kWorthFrom) return false;
    try {
      thread_ = std::thread([this, work = std::move(work)]() mutable {
        try {
          work();
        } catch (...) {
          failed_ = std::current_exception();
        }
      });
    } catch (...) {
      return false;
    }
    return true;
  }

  // Waits for the work started, if any, to end.
  void Wait() noexcept {
    if (thread_.joinable()) thread_.join();
  }
  // What ended the work, once it has ended; null when it ended well or never began.
  std::exception_ptr failure() const { return failed_; }

 private:
  std::thread thread_;
  std::exception_ptr failed_;
};

}  // namespace quorrin
