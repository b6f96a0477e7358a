// Paths, error codes, file times and random names for the Windows side.
#include "platform/windows/windows_util.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/file_status.h"
#include "platform/path_text.h"

namespace quorrin::windows {

namespace {

// CreateDirectoryW's limit (MAX_PATH less room for an 8.3 name) is the lowest of the old limits.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;
// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers leave out.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

}  // namespace

// An empty path stays empty, since making it absolute would turn it into the current directory. If
// the absolute form can't be had, the path is used as given.
std::wstring SystemPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path full = path.empty() ? path : std::filesystem::absolute(path, ec);
  if (ec) full = path;
  // Slashes become backslashes here because the tests below look for backslashes, and because the
  // system does not convert slashes in the "\\?\" form.
  std::wstring text = full.make_preferred().native();
  // With MAX_PATH at 260 the limit is 248: a text of 247 units is returned as it is, one of 248
  // goes on to get a prefix. A path that has the prefix already must not get a second one.
  if (text.size() < kShortPathLimit || text.starts_with(L"\\\\?\\")) return text;
  // The two leading backslashes give way to the prefix: \\server\share\a becomes
  // \\?\UNC\server\share\a.
  if (text.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + text.substr(2);  // \\server\share\...
  // The prefix is valid only before a full path, so what is still relative at this point falls
  // through and is returned without it.
  if (text.size() >= 3 && text[1] == L':' && text[2] == L'\\') return L"\\\\?\\" + text;
  return text;
}

namespace {

// Finds the kind only; ErrorFromCode adds the number. Codes without a kind of their own become
// kOther with the system's message as text.
SystemResult KindOfCode(DWORD code) {
  switch (code) {
    // Answered here so that the system's message for success is not looked up and shown as the
    // text of a failure.
    case ERROR_SUCCESS: return MakeSystemError(SystemErrorKind::kOther);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return MakeSystemError(SystemErrorKind::kNotFound);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD: return MakeSystemError(SystemErrorKind::kPermissionDenied);
    case ERROR_WRITE_PROTECT: return MakeSystemError(SystemErrorKind::kReadOnly);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return MakeSystemError(SystemErrorKind::kInUse);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded: return MakeSystemError(SystemErrorKind::kNoSpace);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: return MakeSystemError(SystemErrorKind::kTooLong);
    case ERROR_CANT_RESOLVE_FILENAME: return MakeSystemError(SystemErrorKind::kLinkLoops);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return MakeSystemError(SystemErrorKind::kExists);
    default: break;
  }
  // The system's own text, in English where the system has it, turned to start in lower case
  // and to end without its full stop, like ours.
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `buffer`, hence
  // the cast of a pointer to a pointer. IGNORE_INSERTS leaves marks like %1 in place, as no
  // arguments are passed for them.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                 MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
  std::string text;
  if (n > 0 && buffer != nullptr) text = PathToUtf8(std::filesystem::path(std::wstring(buffer, n)));
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) text.pop_back();
  // Also keeps the text from being empty, which the look at text[0] below relies on.
  if (text.empty()) text = "system error " + std::to_string(code);
  // A capital followed by another capital is left alone, so "The file" becomes "the file" but a
  // word like "DLL" keeps its form.
  if (text[0] >= 'A' && text[0] <= 'Z' && (text.size() < 2 || !(text[1] >= 'A' && text[1] <= 'Z')))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return MakeSystemError(SystemErrorKind::kOther, text);
}

}  // namespace

// The number is kept for codes with a named kind too, so a caller can still tell apart codes that
// share one.
SystemResult ErrorFromCode(DWORD code) {
  SystemResult r = KindOfCode(code);
  r.code = static_cast<int>(code);
  return r;
}

SystemResult RefuseReservedName(const std::filesystem::path& path) {
  if (!IsReservedDeviceName(PathToUtf8(path.filename()))) return {};
  return MakeSystemError(SystemErrorKind::kReservedName);
}

SystemResult ReadAtHandle(void* handle, std::uint64_t offset, void* data, std::size_t n, std::size_t& got, std::uint64_t& position) {
  // The most one ReadFile call is asked for.
  constexpr std::size_t kMaxReadPerCall = 1u << 30;
  const HANDLE h = static_cast<HANDLE>(handle);
  got = 0;
  // kUnknownPosition is the largest 64-bit value, so it differs from any real file offset and
  // forces the seek.
  if (position != offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(h, to, nullptr, FILE_BEGIN)) {
      // After a failure the pointer's place is not relied on; the next call then seeks before it
      // reads.
      position = kUnknownPosition;
      return LastSystemError();
    }
    position = offset;
  }
  auto* p = static_cast<char*>(data);
  while (got < n) {
    // The limit is applied before narrowing to 32 bits. Without it, a request for 4 GiB would
    // become 0 bytes and look like the end of the file; with it, 3 GiB takes at least three calls.
    const DWORD ask = static_cast<DWORD>(std::min(n - got, kMaxReadPerCall));
    DWORD read = 0;
    if (!ReadFile(h, p + got, ask, &read, nullptr)) {
      // `got` still counts the bytes that earlier rounds of the loop delivered.
      position = kUnknownPosition;
      return LastSystemError();
    }
    if (read == 0) break;  // the end of the file
    got += read;
    position += read;
  }
  return {};
}

namespace {
// Windows counts 100 ns ticks from 1601-01-01; the program counts from 1970-01-01.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
}  // namespace

FileTime FromFileTime(const FILETIME& t) {
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  const std::int64_t ticks = static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
  // 116,444,736,000,000,015 ticks give 0 seconds and 15 * 100 = 1500 ns. Half a second before 1970
  // gives -1 second and 500,000,000 ns: the fraction counts forward from the second.
  return {ticks / kTicksPerSecond - kSecondsFrom1601To1970, static_cast<std::uint32_t>(ticks % kTicksPerSecond) * 100u};
}

FILETIME ToFileTime(const FileTime& t) {
  // Anything below one tick is dropped: 1550 ns become 15 ticks.
  const std::int64_t ticks = (t.seconds + kSecondsFrom1601To1970) * kTicksPerSecond + t.nanoseconds / 100;
  // Times before 1601 become 0; converted as they are, they would wrap round to huge unsigned
  // values.
  const auto u = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(u & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(u >> 32);
  return ft;
}

std::string RandomLetters(std::size_t count) {
  static std::atomic<std::uint64_t> counter{0};
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // The counter separates calls within the process, the process id separates processes running
  // side by side, and the clocks separate later runs that get the same id.
  std::uint64_t x = counter.fetch_add(1) + static_cast<std::uint64_t>(GetCurrentProcessId()) * 0x9E3779B97F4A7C15ull +
                    static_cast<std::uint64_t>(now.QuadPart) +
                    static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // Seeds of neighbouring calls differ little; the mixing spreads that difference over all 64
  // bits, so that their letters differ throughout.
  x ^= x >> 30, x *= 0xBF58476D1CE4E5B9ull, x ^= x >> 27, x *= 0x94D049BB133111EBull, x ^= x >> 31;  // splitmix64
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s(count, 'x');
  for (char& c : s) {
    // The letters are the base-62 digits of x, lowest first. 64 bits fill at most eleven of them,
    // so in a longer name the letters after those are 'A'.
    c = kChars[x % 62];
    x /= 62;
  }
  return s;
}

}  // namespace quorrin::windows
