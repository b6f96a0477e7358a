/*
 * Derives names from a path's text alone, without touching the disk: whether a file counts as a
 * drawing, and what its backup is called.
 */
#include "app/drawing_names.h"

#include "platform/path_text.h"

namespace quorrin {

namespace fs = std::filesystem;

// A name that is nothing but ".jww" counts as all extension, unlike with fs::path::extension.
std::string FileExtension(const fs::path& path) {
  const std::string name = PathToUtf8(path.filename());
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool HasJwwExtension(const fs::path& path) {
  std::string ext = FileExtension(path);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext == ".JWW";
}

fs::path BackupPath(const fs::path& target) {
  const std::string name = PathToUtf8(target.filename());
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.jww" gives "a.b._JWW". Targets differing only in extension
  // share this name.
  return target.parent_path() / PathFromUtf8((dot == std::string::npos ? name : name.substr(0, dot)) + "._JWW");
}

fs::path BackupPath(const fs::path& target, unsigned number) {
  const fs::path first = BackupPath(target);
  if (number <= 1) return first;
  return PathFromUtf8(PathToUtf8(first) + "." + std::to_string(number));
}

}  // namespace quorrin
