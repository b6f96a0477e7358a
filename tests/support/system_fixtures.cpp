// The POSIX and the Windows side of the tests' requests to the operating system.
#include "support/system_fixtures.h"

#include <chrono>
#include <thread>

#include "platform/interrupt.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <iostream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#else
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quorrin::test {

namespace fs = std::filesystem;

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).native(); }

std::wstring Quoted(const std::wstring& arg) {
  // The quoting CommandLineToArgvW undoes: backslashes doubled only before a quote.
  std::wstring s = L"\"";
  // Backslashes are held back as a count, because how many to write depends on the character that
  // ends the run.
  std::size_t slashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Before a quote a run is doubled and one more escapes the quote: one backslash and a quote
    // become three backslashes and a quote. Before any other character the run goes out unchanged.
    s.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    s += c;
  }
  // A run at the end stands before the closing quote, so it is doubled; otherwise the last
  // backslash would escape that quote and the next argument would run into this one.
  s.append(slashes * 2, L'\\');
  return s + L"\"";
}

// A FILETIME counts steps of 100 nanoseconds from the start of 1601; FileTime counts seconds from
// 1970.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::wstring pattern = fs::absolute(folder).make_preferred().native();
  if (!pattern.starts_with(L"\\\\")) pattern = L"\\\\?\\" + pattern;
  if (!pattern.ends_with(L"\\")) pattern += L"\\";
  pattern += L"*";
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  // A folder that cannot be opened looks the same as an empty one here, while the POSIX side
  // throws.
  if (h == INVALID_HANDLE_VALUE) return names;
  // FindFirstFileW has already filled in the first entry, so it is handled before the next one is
  // asked for.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(fs::path(name)));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

fs::path MakeTempFolder() {
  static unsigned counter = 0;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const fs::path p = base / ("quorrin-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
                               std::to_string(counter++));
    // Creation fails when the name is taken, so success proves that the folder is new. The counter
    // keeps names apart within one clock tick.
    if (CreateDirectoryW(p.c_str(), nullptr)) return p;
  }
  throw std::runtime_error("cannot make a test folder");
}

void MakeReadOnly(const fs::path& p) {
  // The present attributes are read first so that the others survive the change; a path that
  // cannot be read is left alone.
  const DWORD a = GetFileAttributesW(p.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(p.c_str(), a | FILE_ATTRIBUTE_READONLY);
}

void MakeWritable(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(p.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
}

bool IsOwnerWritable(const fs::path& p) {
  const DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) == 0;
}

FileTime WriteTimeOf(const fs::path& p) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &data)) return {};
  const auto ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                               data.ftLastWriteTime.dwLowDateTime);
  // For 1.5 seconds after the start of 1970, ticks is 116444736015000000: the quotient 11644473601
  // gives 1 second, and the remainder 5000000 gives 500000000 nanoseconds.
  return {ticks / kTicksPerSecond - kSecondsFrom1601To1970, static_cast<std::uint32_t>(ticks % kTicksPerSecond) * 100u};
}

bool SetWriteTime(const fs::path& p, std::int64_t seconds, std::uint32_t nanoseconds) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders can be given a
  // time too.
  const HANDLE h = CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  // The division drops what is finer than a tick: 250 nanoseconds become 2 ticks and read back as
  // 200.
  const auto ticks = static_cast<std::uint64_t>((seconds + kSecondsFrom1601To1970) * kTicksPerSecond + nanoseconds / 100);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  const bool ok = SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
  return ok;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  if (const wchar_t* old = _wgetenv(Wide(name_).c_str())) old_ = Utf8(fs::path(std::wstring(old)));
  // An empty value removes the variable in this call, so an empty string and nullopt have the same
  // effect on Windows.
  _wputenv_s(Wide(name_).c_str(), value ? Wide(*value).c_str() : L"");
}

ScopedEnv::~ScopedEnv() { _wputenv_s(Wide(name_).c_str(), old_ ? Wide(*old_).c_str() : L""); }

int RunProgram(const fs::path& exe, const std::vector<std::string>& args, const fs::path& stdoutFile) {
  // TRUE makes the handle inheritable; the child can write to the file only because of this and
  // the inherit argument of CreateProcessW.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE out = CreateFileW(stdoutFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) {
    std::cerr << "RunProgram: the output file cannot be made (error " << GetLastError() << ")\n";
    return -1;
  }
  std::wstring line = Quoted(exe.native());
  for (const std::string& a : args) line += L" " + Quoted(Wide(a));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = out;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  const BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // A started child holds its own inherited handle, so this one is closed whether or not the start
  // succeeded.
  CloseHandle(out);
  if (!started) {
    std::cerr << "RunProgram: the program cannot be started (error " << GetLastError() << ")\n";
    return -1;
  }
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  const bool got = GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return got ? static_cast<int>(code) : -1;
}

bool CanPressCtrlC() {
  DWORD mode = 0;
  return GetConsoleWindow() != nullptr || GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) ||
         GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

bool PressCtrlC() {
  const int before = InterruptRequested() ? 1 : 0;
  // Group 0 means every process that shares this console, not this one alone.
  if (!GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return false;
  // The first event is seen through InterruptRequested(); a second ends the process on the
  // handler's thread, so this wait is only ever cut short.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < until) {
    if ((InterruptRequested() ? 1 : 0) > before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return before > 0;
}

fs::path ThisProgram() {
  // 32767 characters is the longest path Windows handles, plus the closing null. A failed call
  // returns 0, which leaves an empty path.
  std::wstring buffer(32768, L'\0');
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n);
  return fs::path(buffer);
}

std::optional<std::string> MakeSymbolicLink(const fs::path& target, const fs::path& link) {
  fs::path to = target;
  to.make_preferred();
  if (!CreateSymbolicLinkW(link.c_str(), to.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    return "CreateSymbolicLinkW failed with error " + std::to_string(GetLastError());
  // Wine answers that it made the link and makes nothing.
  const DWORD attributes = GetFileAttributesW(link.c_str());
  // The attributes are those of the link itself, so a link whose target does not exist still
  // passes.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return "CreateSymbolicLinkW said it made the link, but there is none (Wine makes no symbolic links)";
  return std::nullopt;
}

HeldOpen::HeldOpen(const fs::path& p, Sharing sharing) {
  const HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, sharing == Sharing::kRead ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  // A failed open leaves handle_ null, the one value that ok() and the destructor test for.
  if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

HeldOpen::~HeldOpen() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));
}

#else

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

fs::path MakeTempFolder() {
  // mkdtemp writes the chosen name over the six X's, so the pattern must be a mutable string, and
  // afterwards it holds the folder's path.
  std::string pattern = (fs::temp_directory_path() / "quorrin-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// This replaces the whole mode, and MakeWritable only adds the owner's write bit: 0755 becomes
// 0444 and then 0644.
void MakeReadOnly(const fs::path& p) { ::chmod(p.c_str(), 0444); }

void MakeWritable(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) == 0) ::chmod(p.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

bool IsOwnerWritable(const fs::path& p) {
  struct stat st {};
  // The mode bit is read rather than asking for access, which root would be granted even on a
  // read-only file.
  return ::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

FileTime WriteTimeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return {};
  return {static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::uint32_t>(st.st_mtim.tv_nsec)};
}

bool SetWriteTime(const fs::path& p, std::int64_t seconds, std::uint32_t nanoseconds) {
  // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the write
  // time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), static_cast<long>(nanoseconds)}};
  return ::utimensat(AT_FDCWD, p.c_str(), times, 0) == 0;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // The old text is copied before the variable changes, since setenv may invalidate the pointer
  // from getenv.
  if (const char* old = std::getenv(name)) old_ = old;
  if (value) ::setenv(name, value->c_str(), 1);
  else ::unsetenv(name);
}

// Each object puts back what it found, so objects for the same variable must end in the reverse
// order of their making.
ScopedEnv::~ScopedEnv() {
  if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
  else ::unsetenv(name_.c_str());
}

int RunProgram(const fs::path& exe, const std::vector<std::string>& args, const fs::path& stdoutFile) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDOUT_FILENO);
    // The pointers lead into exe and args, which stay alive until execv replaces the process;
    // execv needs the null at the end.
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output that
    // the child copied from the test process.
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1; otherwise only the low eight bits
  // arrive, so 257 reads as 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CanPressCtrlC() { return true; }

// raise returns after a handler has run, so no wait is needed as on Windows.
bool PressCtrlC() { return ::raise(SIGINT) == 0; }

fs::path ThisProgram() {
  std::error_code ec;
  // With the error code argument a failure gives an empty path instead of an exception.
  return fs::read_symlink("/proc/self/exe", ec);
}

std::optional<std::string> MakeSymbolicLink(const fs::path& target, const fs::path& link) {
  if (::symlink(target.c_str(), link.c_str()) == 0) return std::nullopt;
  return std::string("symlink failed: ") + std::strerror(errno);
}

HeldOpen::HeldOpen(const fs::path&, Sharing) {}
HeldOpen::~HeldOpen() = default;

#endif

}  // namespace quorrin::test
