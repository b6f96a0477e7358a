// Replacing files whole on Windows: a temporary file beside the target, FlushFileBuffers, then
// MoveFileExW over the target with write-through.
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

constexpr std::size_t kMaxWritePerCall = 1u << 30;
constexpr int kNameAttempts = 100;
constexpr std::size_t kSuffixLength = 6;

HANDLE AsHandle(void* h) { return static_cast<HANDLE>(h); }

std::string FolderText(const std::filesystem::path& folder) { return folder.empty() ? std::string(".") : PathToUtf8(folder); }

// True when another handle holds the file open without letting it be deleted or replaced (the
// drafting program keeps the drawing it shows open that way).
bool HeldOpenByAnother(const std::wstring& path) {
  const HANDLE h = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  const DWORD e = GetLastError();
  return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  if (handle_ != nullptr) CloseHandle(AsHandle(handle_));
  handle_ = nullptr;
  if (!temp_.empty()) DeleteFileW(windows::SystemPath(temp_).c_str());
  temp_.clear();
  lastWriteSet_ = false;
  written_ = 0;
}

SystemResult AtomicFile::Open(const std::filesystem::path& target) {
  Discard();
  target_ = target;
  if (SystemResult reserved = windows::RefuseReservedName(target); !reserved) return FailedWith("cannot write " + PathToUtf8(target), target, reserved);
  const std::string targetName = PathToUtf8(target.filename());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::filesystem::path temp = target.parent_path() / PathFromUtf8(TemporaryName(targetName, windows::RandomLetters(kSuffixLength)));
    // Shared for reading and writing, as a file on Linux is: it is the check (CompareBack), not a
    // lock, that stands between a damaged output and its target. Its deletion is not shared:
    // while this handle lives, no one else (another run looking for leftovers) can delete it.
    const HANDLE h = CreateFileW(windows::SystemPath(temp).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      // Moved, not copied: nothing may fail between the file's making and its name's keeping,
      // or the file would stay behind.
      handle_ = h;
      temp_ = std::move(temp);
      return {};
    }
    const DWORD e = GetLastError();
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) {
      SetLastError(e);
      break;
    }
  }
  return FailedWith("cannot create a file in " + FolderText(target.parent_path()), target.parent_path(), LastSystemError());
}

SystemResult AtomicFile::Write(const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD ask = static_cast<DWORD>(std::min(size, kMaxWritePerCall));
    DWORD written = 0;
    if (!WriteFile(AsHandle(handle_), p, ask, &written, nullptr)) return FailedWith("cannot write " + PathToUtf8(target_), target_, LastSystemError());
    if (written == 0) return FailedWith("cannot write " + PathToUtf8(target_), target_, MakeSystemError(SystemErrorKind::kNoSpace));
    p += written;
    size -= written;
    written_ += written;
  }
  return {};
}

SystemResult AtomicFile::CompareBack(std::string_view expected, std::string& chunk, FileComparison& result) {
  // Written from the start, one write after another: the file pointer stands at the end.
  std::uint64_t position = written_;
  const auto readAt = [&](std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
    if (SystemResult read = windows::ReadAtHandle(handle_, offset, data, n, got, position); !read) return FailedWith("cannot read " + PathToUtf8(temp_), temp_, std::move(read));
    return SystemResult{};
  };
  return CompareToEnd(readAt, expected, chunk, result);
}

// Windows has no way to start writing a file to the disk without waiting for it; Commit flushes.
void AtomicFile::StartFlush() {}

SystemResult AtomicFile::SetLastWriteTime(const FileTime& time) {
  const FILETIME ft = windows::ToFileTime(time);
  if (!SetFileTime(AsHandle(handle_), nullptr, nullptr, &ft))
    return FailedWith("cannot set the last-write time of " + PathToUtf8(temp_), temp_, LastSystemError());
  lastWrite_ = time;
  lastWriteSet_ = true;
  return {};
}

// Windows gives a new file the permissions its folder passes on, as it gives every file there:
// there are no bits of the file's own to carry.
void AtomicFile::TakePermissionBits(std::uint32_t) {}

SystemResult AtomicFile::Commit(ReplaceRule rule) {
  const std::string name = PathToUtf8(target_);
  const std::wstring target = windows::SystemPath(target_);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kIsFolder));
  if (exists && (attributes & FILE_ATTRIBUTE_DEVICE)) return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kNotAFile));
  const bool readOnly = exists && (attributes & FILE_ATTRIBUTE_READONLY);
  if (rule != ReplaceRule::kWritableCopy && readOnly) return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kReadOnly));
  if (exists && HeldOpenByAnother(target)) return FailedWith("cannot replace " + name, target_, MakeSystemError(SystemErrorKind::kInUse));
  // After a CommitNew that found the target taken, the file is on the disk and closed already.
  if (handle_ != nullptr) {
    if (SystemResult flushed = FlushAndClose(); !flushed) return flushed;
  }

  // A backup replaces even a read-only copy: the attribute is taken off first, and put back if the
  // copy cannot take its place after all.
  const bool cleared = readOnly && rule == ReplaceRule::kWritableCopy && SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!MoveFileExW(windows::SystemPath(temp_).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD e = GetLastError();
    if (cleared) SetFileAttributesW(target.c_str(), attributes);
    // Windows refuses to replace a file open without sharing as "access denied": say which it was.
    SystemResult why = windows::ErrorFromCode(e);
    if (e == ERROR_ACCESS_DENIED && HeldOpenByAnother(target)) why = MakeSystemError(SystemErrorKind::kInUse);
    else if (e == ERROR_ACCESS_DENIED && readOnly && !cleared) why = MakeSystemError(SystemErrorKind::kReadOnly);
    why.code = static_cast<int>(e);
    return FailedWith("cannot replace " + name, target_, why);
  }
  temp_.clear();
  lastWriteSet_ = false;
  return {};
}

SystemResult AtomicFile::CommitNew() {
  if (SystemResult flushed = FlushAndClose(); !flushed) return flushed;
  // Without MOVEFILE_REPLACE_EXISTING: a file that appeared at the target stays, and says so.
  if (!MoveFileExW(windows::SystemPath(temp_).c_str(), windows::SystemPath(target_).c_str(), MOVEFILE_WRITE_THROUGH))
    return FailedWith("cannot write " + PathToUtf8(target_), target_, LastSystemError());
  temp_.clear();
  lastWriteSet_ = false;
  return {};
}

// Puts the file on the disk and lets its handle go: Windows renames no file that is held open.
SystemResult AtomicFile::FlushAndClose() {
  const HANDLE h = AsHandle(handle_);
  if (!FlushFileBuffers(h)) return FailedWith("cannot write " + PathToUtf8(target_), target_, LastSystemError());
  if (lastWriteSet_) {
    const FILETIME ft = windows::ToFileTime(lastWrite_);
    SetFileTime(h, nullptr, nullptr, &ft);
  }
  handle_ = nullptr;
  if (!CloseHandle(h)) return FailedWith("cannot write " + PathToUtf8(target_), target_, LastSystemError());
  return {};
}

bool RemoveUnlessHeld(const std::filesystem::path& path) {
  // Opened for deletion sharing nothing: a live write's handle (which does not share deletion)
  // makes this fail. A link or other reparse point of that name is opened as itself, and left.
  const HANDLE h = CreateFileW(windows::SystemPath(path).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool removed = false;
  if (GetFileInformationByHandle(h, &info) &&
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    removed = SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose);
  }
  CloseHandle(h);
  return removed;
}

// A file put in place with write-through is on the disk with its name; folders need no flush.
void SyncFolder(const std::filesystem::path&) {}

}  // namespace quorrin
