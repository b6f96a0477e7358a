// quorrin.exe: the desktop window on Windows (see platform/desktop_window.h for its command line).
#include "platform/desktop_window.h"
#include "platform/memory_hints.h"

int main() {
  quorrin::KeepFreedMemoryForReuse();
  return quorrin::RunDesktopWindow();
}
