// A file's last-write time, as the system keeps it (to the nanosecond on Linux, to 100 ns on
// Windows), counted from 1970-01-01 00:00 UTC.
#pragma once

#include <cstdint>

namespace quorrin {

struct FileTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

}  // namespace quorrin
