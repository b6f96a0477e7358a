// Comparing a file with the bytes meant for it, a piece at a time, through a function that reads
// at an offset (InputFile::ReadAt, or the handle that wrote the file): no copy of the whole file
// is ever held.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/system_error.h"

namespace quorrin {

struct FileComparison {
  bool same = false;                  // the file holds `expected`, no more and no less
  std::uint64_t firstDifference = 0;  // where not: the first byte that differs, or where the shorter ends
  std::uint64_t size = 0;             // the file's size as read (with kFirstDifference, as far as it was read)
};

enum class CompareUntil {
  kEnd,              // the whole file is read, so that its size is known
  kFirstDifference,  // reading stops at the first piece that differs
};

// Reads the file from its first byte through `readAt`, shaped as InputFile::ReadAt (fewer bytes
// than asked only at the end of the file), into `chunk` (whose storage is reused), and compares
// it with `expected`.
template <class ReadAt>
SystemResult CompareToEnd(ReadAt&& readAt, std::string_view expected, std::string& chunk, FileComparison& result,
                          CompareUntil until = CompareUntil::kEnd) {
  constexpr std::size_t kChunk = 256 << 10;
  if (chunk.size() < kChunk) chunk.resize(kChunk);
  result = {};
  bool differs = false;
  std::uint64_t offset = 0;
  for (;;) {
    std::size_t got = 0;
    if (SystemResult read = readAt(offset, chunk.data(), chunk.size(), got); !read) return read;
    if (!differs) {
      const std::size_t n = offset < expected.size() ? static_cast<std::size_t>(std::min<std::uint64_t>(got, expected.size() - offset)) : 0;
      // Compared as a block first: the byte that differs is sought only in a piece that differs.
      std::size_t same = n;
      if (n > 0 && std::memcmp(chunk.data(), expected.data() + offset, n) != 0)
        same = static_cast<std::size_t>(std::mismatch(chunk.data(), chunk.data() + n, expected.data() + offset).first - chunk.data());
      if (same < got) {
        differs = true;
        result.firstDifference = offset + same;
      }
    }
    offset += got;
    if (got < chunk.size() || (differs && until == CompareUntil::kFirstDifference)) break;
  }
  result.size = offset;
  if (!differs && offset < expected.size()) {
    differs = true;
    result.firstDifference = offset;
  }
  result.same = !differs;
  return {};
}

}  // namespace quorrin
