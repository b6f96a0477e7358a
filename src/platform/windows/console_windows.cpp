// The console's output code page set to UTF-8 while the program runs, so that the Japanese
// texts show in cmd.exe and PowerShell.
#include <windows.h>

#include "platform/console.h"

namespace quorrin {

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
  if (previous_ != 0) SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
  if (previous_ != 0) SetConsoleOutputCP(previous_);
}

}  // namespace quorrin
