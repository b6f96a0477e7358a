// Ctrl-C through SIGINT.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/interrupt.h"

namespace quorrin {

namespace {

std::atomic<int> interrupts{0};
std::atomic<int> exitCode{130};
std::atomic<const char*> note{nullptr};
// A signal handler may touch only lock-free atomics; one with a lock could deadlock against the
// code it interrupted.
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free);
struct sigaction previous {};

extern "C" void OnInterrupt(int) {
  // fetch_add gives the count before this signal: 0 for the first, which prints the note and
  // returns, so the program can stop by polling InterruptRequested. The next one ends the process
  // at once.
  if (interrupts.fetch_add(1) == 0) {
    if (const char* text = note.load()) {
      const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
      (void)ignored;
    }
    return;
  }
  ::_exit(exitCode.load());
}

}  // namespace

InterruptGuard::InterruptGuard(int code, const char* text) {
  // The state is set before the handler is installed, so an early signal finds the right code and
  // note.
  interrupts = 0;
  exitCode = code;
  note = text;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, &previous);
}

InterruptGuard::~InterruptGuard() { sigaction(SIGINT, &previous, nullptr); }

bool InterruptRequested() { return interrupts.load() > 0; }

}  // namespace quorrin
