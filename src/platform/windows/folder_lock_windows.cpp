// A folder's lock on Windows: a hidden file in the folder, opened sharing nothing and deleted by
// the system when its handle is closed, which the system does when the process ends.
#include <windows.h>

#include <algorithm>
#include <thread>

#include "platform/folder_lock.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

constexpr const char* kLockName = ".quorrin-lock";

// The longest pause between two tries: short beside the time a holder keeps the lock (copying one
// drawing aside and renaming another), so that a waiting run goes on soon after.
constexpr std::chrono::milliseconds kLongestPause{20};

}  // namespace

FolderLock::~FolderLock() { Release(); }

bool FolderLock::held() const { return handle_ != nullptr; }

void FolderLock::Release() {
  if (handle_ != nullptr) CloseHandle(static_cast<HANDLE>(handle_));  // closing deletes the file
  handle_ = nullptr;
}

SystemResult FolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  Release();
  const std::wstring path = windows::SystemPath((folder.empty() ? std::filesystem::path(".") : folder) / PathFromUtf8(kLockName));
  const auto until = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = h;
      return {};
    }
    // Held by another handle, or closed by it a moment ago and not deleted yet.
    const DWORD e = GetLastError();
    if (e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED) return {};  // no lock to be had in this folder
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) {
      SystemResult busy = MakeSystemError(SystemErrorKind::kInUse);
      busy.path = folder;
      busy.message = "another run of the program is replacing files in " + PathToUtf8(folder);
      return busy;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

}  // namespace quorrin
