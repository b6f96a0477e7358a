// The names the run gives and takes: which files are drawings, and where a drawing's backup goes.
#pragma once

#include <filesystem>
#include <string>

namespace quorrin {

// "a.jww" -> ".jww": the file name's part from its last "."; empty when it has none.
std::string FileExtension(const std::filesystem::path& path);
// True for ".jww" in any letter case.
bool HasJwwExtension(const std::filesystem::path& path);
// The target with its extension replaced by "._JWW" (appended when it has none).
std::filesystem::path BackupPath(const std::filesystem::path& target);

}  // namespace quorrin
