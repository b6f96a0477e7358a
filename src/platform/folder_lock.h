// The lock that runs of the program take on a folder while they decide about, copy aside and
// replace a file in it, so that two runs at once (a second window, a script started twice) never
// interleave on one file. The system holds the lock for the process: a process that ends, however
// it ends, leaves no lock behind. It binds only runs of this program; other programs do not ask.
//
// On POSIX systems it is a lock on the folder itself (flock); on Windows a hidden file in the
// folder, opened for this holder alone and deleted by the system when it is closed.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "platform/system_error.h"

namespace quorrin {

class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock();  // lets the lock go
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder's lock, waiting up to `wait` while another holder (in this process or
  // another) has it. A failure (kInUse) when it could not be had in that time. Where the system
  // keeps no locks for the folder (a file system without them, a folder that cannot be opened),
  // ok without holding anything: held() tells.
  //
  // While it waits, `keepWaiting` (when given) is called between the tries, every few
  // milliseconds, on this thread: false gives up at once, with the failure of a wait that ran out.
  SystemResult Acquire(const std::filesystem::path& folder, std::chrono::milliseconds wait,
                       const std::function<bool()>& keepWaiting = {});
  void Release();
  bool held() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace quorrin
