// Reading plain files with CreateFileW and ReadFile at given offsets.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/input_file.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

// The most one ReadFile call is asked for.
constexpr std::size_t kMaxReadPerCall = 1u << 30;

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

// Why `path` could not be opened, the system having found no file: a link to nothing says so (the
// link's own attributes are there, with a reparse point).
SystemResult WhyMissing(const std::wstring& path, const SystemResult& error) {
  if (error.kind != SystemErrorKind::kNotFound) return error;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    SystemResult dangles = MakeSystemError(SystemErrorKind::kLinkDangles);
    dangles.code = error.code;
    return dangles;
  }
  return error;
}

}  // namespace

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), identity_(other.identity_), permissionBits_(other.permissionBits_), path_(std::move(other.path_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    identity_ = other.identity_;
    permissionBits_ = other.permissionBits_;
    path_ = std::move(other.path_);
  }
  return *this;
}

bool InputFile::IsOpen() const { return handle_ != nullptr; }

void InputFile::Close() {
  if (handle_ != nullptr) CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
}

SystemResult InputFile::Open(const std::filesystem::path& path) {
  Close();
  identity_ = {};
  permissionBits_ = 0;
  path_ = path;
  const auto fail = [&](SystemResult why) {
    Close();
    return FailedWith("cannot open " + PathToUtf8(path), path, std::move(why));
  };
  if (SystemResult reserved = windows::RefuseReservedName(path); !reserved) return fail(std::move(reserved));
  const std::wstring p = windows::SystemPath(path);
  // Shared for reading, writing and deleting: reading a drawing never stands in another
  // program's way. Backup semantics open a folder too, so that it is told as a folder.
  const HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return fail(WhyMissing(p, LastSystemError()));
  handle_ = h;
  if (GetFileType(h) != FILE_TYPE_DISK) return fail(MakeSystemError(SystemErrorKind::kNotAFile));
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return fail(LastSystemError());
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return fail(MakeSystemError(SystemErrorKind::kIsFolder));
  identity_.volume = info.dwVolumeSerialNumber;
  identity_.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity_.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  identity_.lastWrite = windows::FromFileTime(info.ftLastWriteTime);
  return {};
}

SystemResult InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(data);
  while (got < n) {
    const std::uint64_t at = offset + got;
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(at & 0xFFFFFFFFu);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    const DWORD ask = static_cast<DWORD>(std::min(n - got, kMaxReadPerCall));
    DWORD read = 0;
    if (!ReadFile(AsHandle(handle_), p + got, ask, &read, &where)) {
      // Reading at or past the end is the end of the file, not an error.
      if (GetLastError() != ERROR_HANDLE_EOF) return FailedWith("cannot read " + PathToUtf8(path_), path_, LastSystemError());
      break;
    }
    if (read == 0) break;
    got += read;
  }
  return {};
}

}  // namespace quorrin
