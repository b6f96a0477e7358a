// Copying a file aside before it is replaced.
//
// The copy goes to a temporary file in the destination's folder, is flushed to the disk and is
// then renamed over the destination: a copy that fails or is cut off (the process killed) leaves
// whatever stood at the destination before, never a half-written file. An existing destination
// is replaced, even a read-only one. The copy always ends writable by its owner.
#pragma once

#include <filesystem>
#include <string>

namespace quorrin {

// Size of the blocks in which a copy reads and writes.
constexpr std::size_t kCopyBlockBytes = 2048;

// Copies the bytes of source to dest. False with a reason in *error when it could not.
bool CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error = nullptr);

// As CopyFileBlocks, and dest gets the last-write time of source. The time is kept exactly (to the
// nanosecond where the file system holds it), which is finer than any 2-second rounding needs.
// A time that cannot be set is no failure: the copy itself is what matters.
bool CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest, std::string* error = nullptr);

}  // namespace quorrin
