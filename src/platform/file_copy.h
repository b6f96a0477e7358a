// Copying a file aside before it is replaced (the backups "._JWW").
//
// The copy goes to a temporary file in the destination's folder, is flushed to the disk and is
// then put in the destination's place: a copy that fails or is cut off (the process killed)
// leaves whatever stood at the destination before, never a half-written file. An existing
// destination is replaced, even a read-only one. The copy keeps the permission bits of the file it
// copies (on POSIX systems; on Windows it takes its folder's, as any new file), and always ends
// writable by its owner.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/input_file.h"

namespace quorrin {

// Size of the blocks in which a copy reads and writes.
constexpr std::size_t kCopyBlockBytes = 2048;

// Copies the bytes of source to dest; a failure, in words naming the file, when it could not.
SystemResult CopyFileBlocks(const std::filesystem::path& source, const std::filesystem::path& dest);

// As CopyFileBlocks, and dest gets the last-write time of source, kept exactly (to the
// nanosecond, or the 100 ns of Windows, as the file system holds it), which is finer than any
// 2-second rounding needs. A time that cannot be set is no failure: the copy itself is what matters.
SystemResult CopyFileKeepDate(const std::filesystem::path& source, const std::filesystem::path& dest);

// The same from a file open already, from its first byte to its end: the copy is of the very file
// the caller looked at through that handle, whatever its name leads to by now.
SystemResult CopyFileKeepDate(InputFile& source, const std::filesystem::path& dest);

}  // namespace quorrin
