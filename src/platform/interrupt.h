// Ctrl-C in a terminal: the first asks the work under way to stop, the second ends the process at
// once with a given exit code. A console control handler on Windows, SIGINT elsewhere.
#pragma once

namespace quorrin {

// Installs the handler for the life of the object and puts the previous one back afterwards.
// `note` is written to the error stream at the first Ctrl-C.
class InterruptGuard {
 public:
  InterruptGuard(int exitCode, const char* note);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// True once Ctrl-C was pressed under the guard now installed.
bool InterruptRequested();

}  // namespace quorrin
