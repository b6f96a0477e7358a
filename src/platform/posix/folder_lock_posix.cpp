// A folder's lock on POSIX systems: flock on the folder itself, which leaves nothing in it and
// which the kernel lets go when the process ends.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/folder_lock.h"
#include "platform/path_text.h"

namespace quorrin {

namespace {

// The longest pause between two tries: short beside the time a holder keeps the lock (copying one
// drawing aside and renaming another), so that a waiting run goes on soon after.
constexpr std::chrono::milliseconds kLongestPause{20};

}  // namespace

FolderLock::~FolderLock() { Release(); }

bool FolderLock::held() const { return fd_ >= 0; }

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  fd_ = -1;
}

SystemResult FolderLock::Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait) {
  Release();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};  // a folder that cannot be opened has no lock to take
  const auto until = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return {};
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;  // a file system that keeps no locks
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) {
      ::close(fd);
      SystemResult busy = MakeSystemError(SystemErrorKind::kInUse);
      busy.path = folder;
      busy.message = "another run of the program is replacing files in " + PathToUtf8(folder);
      return busy;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
    pause = std::min(pause * 2, kLongestPause);
  }
  ::close(fd);
  return {};
}

}  // namespace quorrin
