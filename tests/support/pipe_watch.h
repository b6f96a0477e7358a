// A guard for tests that give the program a pipe (a FIFO) named like a drawing.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace quorrin::test {

// Opens the pipe's writing end after a while, which would free a reader stuck on it, and says
// whether it had to: a test then fails rather than hangs when the program opens the pipe.
class PipeWatch {
 public:
  explicit PipeWatch(std::filesystem::path pipe) : pipe_(std::move(pipe)), thread_([this] { Watch(); }) {}
  ~PipeWatch() {
    done_ = true;
    thread_.join();
  }
  bool Freed() const { return freed_; }

 private:
  void Watch() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done_ && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done_) return;
    freed_ = true;
    const int fd = ::open(pipe_.c_str(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  }
  std::filesystem::path pipe_;
  std::atomic<bool> done_{false}, freed_{false};
  std::thread thread_;
};

}  // namespace quorrin::test
