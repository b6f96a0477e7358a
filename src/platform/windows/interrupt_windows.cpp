// Ctrl-C through the console's control handler, which the system calls on a thread of its own.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/interrupt.h"

namespace quorrin {

namespace {

std::atomic<int> interrupts{0};
std::atomic<int> exitCode{130};
std::atomic<const char*> note{nullptr};

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // closing the console ends the program as usual
  if (interrupts.fetch_add(1) == 0) {
    if (const char* text = note.load()) {
      DWORD written = 0;
      WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
    }
    return TRUE;
  }
  ExitProcess(static_cast<UINT>(exitCode.load()));
}

}  // namespace

InterruptGuard::InterruptGuard(int code, const char* text) {
  interrupts = 0;
  exitCode = code;
  note = text;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptGuard::~InterruptGuard() { SetConsoleCtrlHandler(OnControl, FALSE); }

bool InterruptRequested() { return interrupts.load() > 0; }

}  // namespace quorrin
