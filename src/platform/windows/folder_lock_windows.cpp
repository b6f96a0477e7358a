// A folder's lock on Windows: a hidden file in the folder, opened sharing nothing and deleted by
// the system when its handle is closed, which the system does when the process ends.
#include <windows.h>

#include "platform/folder_lock.h"
#include "platform/folder_lock_wait.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

constexpr const char* kLockName = ".quorrin-lock";

}  // namespace

FolderLock::~FolderLock() { Release(); }

bool FolderLock::held() const { return handle_ != nullptr; }

void FolderLock::Release() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));  // closing deletes the file
  handle_ = nullptr;
}

SystemResult FolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                 const std::function<bool()>& keepWaiting) {
  Release();
  const std::wstring path = windows::SystemPath((folder.empty() ? std::filesystem::path(".") : folder) / PathFromUtf8(kLockName));
  return WaitForFolderLock(folder, wait, [&] {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = h;
      return LockTry::kTaken;
    }
    // Held by another handle, or closed by it a moment ago and not deleted yet; anything else:
    // no lock to be had in this folder.
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED ? LockTry::kBusy : LockTry::kNoLock;
  }, keepWaiting);
}

}  // namespace quorrin
