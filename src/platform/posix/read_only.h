// What "read-only" means for a plain file on the POSIX side, for its two askers (file_status,
// AtomicFile's commit).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

namespace quorrin {

// No write permission for anyone, or none for this user. The superuser may write anything, so
// for it the bits are what counts. `st` is what stat says of `path`, a plain file.
inline bool IsReadOnlyStat(const char* path, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  static const bool superuser = ::geteuid() == 0;  // the program never changes its user
  return !superuser && ::access(path, W_OK) != 0;
}

}  // namespace quorrin
