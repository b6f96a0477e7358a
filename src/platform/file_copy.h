// Copying a file aside before it is replaced (the backups "._JWW").
//
// The copy goes to a temporary file in the destination's folder, is flushed to the disk and is
// then put in the destination's place: a copy that fails or is cut off (the process killed)
// leaves whatever stood at the destination before, never a half-written file. An existing
// destination is replaced, even a read-only one. The copy always ends writable by its owner.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace quorrin {

// Size of the blocks in which a copy reads and writes.
constexpr std::size_t kCopyBlockBytes = 2048;

// Copies the bytes of source to dest. False with a reason in *error when it could not.
bool CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error = nullptr);

// As CopyFileBlocks, and dest gets the last-write time of source, kept exactly (to the
// nanosecond, or the 100 ns of Windows, as the file system holds it), which is finer than any
// 2-second rounding needs. A time that cannot be set is no failure: the copy itself is what matters.
bool CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error = nullptr);

}  // namespace quorrin
