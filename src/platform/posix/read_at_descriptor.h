// Reading an open file at an offset, for the files of the POSIX side (InputFile, AtomicFile).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/system_error.h"

namespace quorrin {

// Reads up to n bytes at `offset`, `got` of them: fewer only at the end of the file, or on an
// error, which is then the result (the system's, without a path).
inline SystemResult ReadAtDescriptor(int fd, std::uint64_t offset, void* data, std::size_t n, std::size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(data);
  while (got < n) {
    const ssize_t r = ::pread(fd, p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return LastSystemError();
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return {};
}

}  // namespace quorrin
