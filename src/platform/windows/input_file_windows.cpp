// Reading plain files with CreateFileW and ReadFile at given offsets.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/input_file.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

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
    : handle_(std::exchange(other.handle_, nullptr)), position_(other.position_), identity_(other.identity_), permissionBits_(other.permissionBits_), path_(std::move(other.path_)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
    position_ = other.position_;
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
  position_ = 0;
  if (GetFileType(h) != FILE_TYPE_DISK) return fail(MakeSystemError(SystemErrorKind::kNotAFile));
  // Size and time only: the volume, which identity() asks, is not needed to read a file.
  FILE_STANDARD_INFO standard;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) ||
      !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
    return fail(LastSystemError());
  if (standard.Directory) return fail(MakeSystemError(SystemErrorKind::kIsFolder));
  identity_.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
  FILETIME lastWrite;
  lastWrite.dwLowDateTime = static_cast<DWORD>(basic.LastWriteTime.QuadPart & 0xFFFFFFFF);
  lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart) >> 32);
  identity_.lastWrite = windows::FromFileTime(lastWrite);
  return {};
}

FileIdentity InputFile::identity() {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle_ != nullptr && identity_.volume == 0 && identity_.index == 0 && GetFileInformationByHandle(AsHandle(handle_), &info)) {
    identity_.volume = info.dwVolumeSerialNumber;
    identity_.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  return identity_;
}

SystemResult InputFile::ReadAt(std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
  if (SystemResult read = windows::ReadAtHandle(handle_, offset, data, n, got, position_); !read) return FailedWith("cannot read " + PathToUtf8(path_), path_, std::move(read));
  return {};
}

}  // namespace quorrin
