// Reading a whole file through a function that reads at an offset, for the platform layer's own
// files (InputFile, AtomicFile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system_error.h"

namespace quorrin {

// Reads the file whole into `bytes` (whose storage is reused) through `readAt`, shaped as
// InputFile::ReadAt, expecting `size` bytes: a file that grew since is read to its new end, one
// that shrank as far as it now reaches.
template <class ReadAt>
SystemResult ReadToEnd(ReadAt&& readAt, std::uint64_t size, std::string& bytes) {
  bytes.resize(static_cast<std::size_t>(size));
  std::size_t got = 0;
  if (SystemResult read = readAt(0, bytes.data(), bytes.size(), got); !read) return read;
  bytes.resize(got);
  if (got < size) return {};
  char more[4096];
  for (std::size_t n = 0;; bytes.append(more, n)) {
    if (SystemResult read = readAt(bytes.size(), more, sizeof more, n); !read) return read;
    if (n == 0) return {};
  }
}

}  // namespace quorrin
