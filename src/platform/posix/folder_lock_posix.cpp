// A folder's lock on POSIX systems: flock on the folder itself, which leaves nothing in it and
// which the kernel lets go when the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/folder_lock.h"
#include "platform/folder_lock_wait.h"

namespace quorrin {

FolderLock::~FolderLock() { Release(); }

bool FolderLock::held() const { return fd_ >= 0; }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  fd_ = -1;
}

SystemResult FolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                                 const std::function<bool()>& keepWaiting) {
  Release();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};  // a folder that cannot be opened has no lock to take
  bool taken = false;
  SystemResult waited = WaitForFolderLock(folder, wait, [&] {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      taken = true;
      return LockTry::kTaken;
    }
    return errno == EWOULDBLOCK || errno == EINTR ? LockTry::kBusy : LockTry::kNoLock;  // else a file system that keeps no locks
  }, keepWaiting);
  // Kept open only while it holds the lock.
  if (taken) fd_ = fd;
  else ::close(fd);
  return waited;
}

}  // namespace quorrin
