// What stands at a path, from stat and lstat, and what a folder's listing tells.
#include <dirent.h>
#include <fcntl.h>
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

// What an entry of a listing is, without following a link: from the listing's type where the file
// system gives one, else (DT_UNKNOWN) asked of the entry itself, so that only a link, or an entry
// gone meanwhile, is left to be asked about.
ListedKind Listed(DIR* dir, const dirent& e) {
  switch (e.d_type) {
    case DT_REG: return ListedKind::kPlainFile;
    case DT_DIR: return ListedKind::kFolder;
    case DT_LNK: return ListedKind::kAsk;
    case DT_CHR: case DT_BLK: case DT_FIFO: case DT_SOCK: return ListedKind::kOther;
    default: break;
  }
  struct stat st;
  if (::fstatat(::dirfd(dir), e.d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return ListedKind::kAsk;
  return S_ISREG(st.st_mode) ? ListedKind::kPlainFile : S_ISDIR(st.st_mode) ? ListedKind::kFolder : ListedKind::kOther;
}

}  // namespace

std::optional<FolderListing> ListFolder(const std::filesystem::path& folder, SystemResult* failure) {
  const auto failed = [&]() -> std::optional<FolderListing> {
    if (failure != nullptr) *failure = LastSystemError();
    return std::nullopt;
  };
  // Closed however the listing ends, a lack of memory included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return failed();
  FolderListing listing;
  for (;;) {
    errno = 0;  // readdir tells its end from an error only by errno
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) break;
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    listing.emplace(std::string(name), Listed(dir.get(), *e));
  }
  if (errno != 0) return failed();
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
