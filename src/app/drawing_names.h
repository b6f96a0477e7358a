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
// The target's backup of this number, for a folder where the first one holds another drawing:
// "a._JWW.2", "a._JWW.3", ... beside "a._JWW" (number 1): no drawing's first backup has such a name.
std::filesystem::path BackupPath(const std::filesystem::path& target, unsigned number);
// The most backups one target has beside it.
constexpr unsigned kMostBackups = 999;

}  // namespace quorrin
