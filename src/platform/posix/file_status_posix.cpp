// What stands at a path, from stat and lstat, and what a folder's listing tells.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/posix/read_only.h"

namespace quorrin {

namespace {

PathKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return PathKind::kOther;
}

bool ReadOnly(const std::filesystem::path& path, const struct stat& st) { return S_ISREG(st.st_mode) && IsReadOnlyStat(path.c_str(), st); }

}  // namespace

std::optional<FolderListing> ListFolder(const std::filesystem::path& folder) {
  // Closed however the listing ends, a lack of memory included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return std::nullopt;
  FolderListing listing;
  for (;;) {
    errno = 0;  // readdir tells its end from an error only by errno
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) break;
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    ListedKind kind = ListedKind::kAsk;  // DT_LNK, and DT_UNKNOWN from a file system that does not tell
    if (e->d_type == DT_REG) kind = ListedKind::kPlainFile;
    else if (e->d_type == DT_DIR) kind = ListedKind::kFolder;
    else if (e->d_type == DT_CHR || e->d_type == DT_BLK || e->d_type == DT_FIFO || e->d_type == DT_SOCK) kind = ListedKind::kOther;
    listing.emplace(std::string(name), kind);
  }
  if (errno != 0) return std::nullopt;
  return listing;
}

PathKind KindOfPath(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  return KindOf(st);
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && ReadOnly(path, st);
}

TargetStatus InspectTarget(const std::filesystem::path& path) {
  TargetStatus t;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ELOOP) t.linkFault = SystemErrorKind::kLinkLoops;  // a folder on the way loops
    return t;
  }
  if (!S_ISLNK(st.st_mode)) {
    t.kind = KindOf(st);
    t.readOnly = ReadOnly(path, st);
    return t;
  }
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    t.linkFault = errno == ELOOP ? SystemErrorKind::kLinkLoops : SystemErrorKind::kLinkDangles;
    return t;
  }
  const std::filesystem::path file(resolved);
  ::free(resolved);
  if (::stat(file.c_str(), &st) != 0) {
    t.linkFault = SystemErrorKind::kLinkDangles;
    return t;
  }
  t.kind = KindOf(st);
  t.readOnly = ReadOnly(file, st);
  if (t.kind == PathKind::kFile) t.linkedFile = file;
  return t;
}

bool IsReservedPath(const std::filesystem::path&) { return false; }

std::string NameKey(const std::filesystem::path& path) { return PathToUtf8(path); }

}  // namespace quorrin
