// What stands at a path, from stat.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_status.h"
#include "platform/path_text.h"

namespace quorrin {

PathKind KindOfPath(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return PathKind::kOther;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::geteuid() != 0 && ::access(path.c_str(), W_OK) != 0;
}

bool IsReservedPath(const std::filesystem::path&) { return false; }

std::string NameKey(const std::filesystem::path& path) { return PathToUtf8(path); }

}  // namespace quorrin
