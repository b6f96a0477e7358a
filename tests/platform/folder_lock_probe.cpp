// A process of its own for the folder lock test: takes the lock of a folder, says so by making
// the file "held" in a second folder, waits for the file "go" there, then lets the lock go
// ("release") or ends at once without letting it go, as a killed process would ("die").
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

#include "platform/folder_lock.h"
#include "platform/path_text.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  const auto arg = [&](int i) { return std::filesystem::path(argv[i]); };
#else
int main(int argc, char** argv) {
  const auto arg = [&](int i) { return quorrin::PathFromUtf8(argv[i]); };
#endif
  if (argc != 4) return 2;
  const std::filesystem::path folder = arg(1), signals = arg(2);
  const std::string mode = quorrin::PathToUtf8(arg(3));
  quorrin::FolderLock lock;
  if (!lock.Acquire(folder, std::chrono::seconds(30))) return 3;
  std::ofstream(signals / "held") << "held";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(signals / "go") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (mode == "die") {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 137);
#else
    ::raise(SIGKILL);
#endif
  }
  lock.Release();
  return 0;
}
