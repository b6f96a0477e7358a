// What stands at a path, asked without opening it.
#pragma once

#include <filesystem>

namespace quorrin {

enum class PathKind { kMissing, kFile, kFolder, kOther };

// Follows links. kOther: a device, a pipe, a socket, or a name the system keeps for a device.
PathKind KindOfPath(const std::filesystem::path& path);

// True when a file stands at the path and is marked read-only: no write permission for anyone
// (the mode bits are asked, not access(), which grants everything to the superuser) or, for
// another user's file, none for this user; on Windows, the read-only attribute.
bool IsReadOnlyFile(const std::filesystem::path& path);

}  // namespace quorrin
