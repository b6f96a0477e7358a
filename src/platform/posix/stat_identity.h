// What a stat tells of a file's identity, for its two askers (InputFile::identity of an open file,
// IdentityOfFile and InspectTarget of a path).
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "platform/input_file.h"

namespace quorrin {

inline FileIdentity IdentityOfStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
          FileTime{static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::uint32_t>(st.st_mtim.tv_nsec)},
          static_cast<std::uint32_t>(st.st_nlink)};
}

}  // namespace quorrin
