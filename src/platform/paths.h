// Paths made absolute and resolved, the current folder, and folders made, each answering with a
// SystemResult as every other service of the platform does.
#pragma once

#include <filesystem>
#include <system_error>

#include "platform/system_error.h"

namespace quorrin {

// The path made absolute against the current folder, nothing of it resolved.
SystemResult AbsolutePath(const std::filesystem::path& path, std::filesystem::path& absolute);
// The path made absolute and its parts resolved as far as they exist (links followed, "." and ".."
// taken out); the rest as it stands.
SystemResult ResolvedPath(const std::filesystem::path& path, std::filesystem::path& resolved);
SystemResult CurrentFolder(std::filesystem::path& folder);
// Makes the folder, and each folder above it that is missing; a folder there already is no fault.
SystemResult MakeFolders(const std::filesystem::path& folder);

// What the standard library's filesystem reported, in the program's kinds and words.
SystemResult FromErrorCode(const std::error_code& ec);

}  // namespace quorrin
