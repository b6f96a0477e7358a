// What the tests ask of the operating system beyond the program's own platform layer: a folder of
// the test's own, read-only files, file times, environment variables, running a program, and a
// file held open by another handle. One interface, a POSIX and a Windows side, so that the same
// test sources build and run on both systems.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_time.h"
#include "platform/path_text.h"

namespace quorrin::test {

// Paths as UTF-8 text, as the program keeps them (std::filesystem's narrow strings are in the
// ANSI code page on Windows).
inline std::string Utf8(const std::filesystem::path& p) { return PathToUtf8(p); }
inline std::filesystem::path U8Path(const std::string& utf8) { return PathFromUtf8(utf8); }

// The same folder, however spelled (a final separator, "/" or "\\"); std::filesystem::equivalent
// cannot tell under Wine.
inline bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  return (a / "").lexically_normal() == (b / "").lexically_normal();
}

// The names in a folder (not "." and ".."), sorted; also when its path is longer than 260
// characters, which std::filesystem cannot list on Windows.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);

// A new empty folder under the system's temporary folder, readable by this user only.
std::filesystem::path MakeTempFolder();

// Marks a file read-only (no write permission for anyone; the read-only attribute on Windows)
// or writable by its owner again.
void MakeReadOnly(const std::filesystem::path& p);
void MakeWritable(const std::filesystem::path& p);
// True when the file's owner may write it (the mode bit; not read-only on Windows).
bool IsOwnerWritable(const std::filesystem::path& p);

// A file's last-write time as the file system keeps it, and setting it.
FileTime WriteTimeOf(const std::filesystem::path& p);
bool SetWriteTime(const std::filesystem::path& p, std::int64_t seconds, std::uint32_t nanoseconds);

// Makes a symbolic link at `link` that leads to `target` (as written: a relative target is taken
// from the link's folder). Nothing, or why the system would not make it (on Windows an account
// without the right to, or Wine).
std::optional<std::string> MakeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Sets (or with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Runs a program with these arguments (UTF-8), its standard output into `stdoutFile`, and waits
// for it; its exit code, or -1 when it could not be started or did not end normally.
int RunProgram(const std::filesystem::path& exe, const std::vector<std::string>& args, const std::filesystem::path& stdoutFile);

// The user's Ctrl-C, as the terminal delivers it to this process: SIGINT on POSIX, a console
// control event on Windows (which the system hands to the handler on a thread of its own; this
// waits until a handler installed through the platform layer has seen it). False when this
// process has no console to send it through.
bool PressCtrlC();
// Whether PressCtrlC can work here: a Windows program needs a console (under Wine, run without a
// terminal, it has none).
bool CanPressCtrlC();

// The executable of this test program.
std::filesystem::path ThisProgram();

// Holds a file open through a handle of its own for the life of the object, as another program
// would: sharing it with no one, or letting others read it only. Windows only: POSIX systems
// have no such locks, and ok() is false there.
class HeldOpen {
 public:
  enum class Sharing { kNone, kRead };
  HeldOpen(const std::filesystem::path& p, Sharing sharing);
  ~HeldOpen();
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool ok() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

}  // namespace quorrin::test
