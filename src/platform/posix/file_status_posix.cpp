// What stands at a path, from stat and lstat, and what a folder's listing tells.
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/posix/read_only.h"
#include "platform/posix/stat_identity.h"

namespace quorrin {

namespace {

PathKind KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return PathKind::kFile;
  if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
  return PathKind::kOther;
}

bool ReadOnly(const std::filesystem::path& path, const struct stat& st) { return S_ISREG(st.st_mode) && IsReadOnlyStat(path.c_str(), st); }

// The code point of the UTF-8 sequence at `text[at]` and its length; nothing for a byte that does
// not begin a well-formed sequence (an overlong form, a surrogate, a sequence cut short).
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(k) & 0x3F);
  }
  const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return std::pair{c, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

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

SystemResult ListFolder(const std::filesystem::path& folder, FolderListing& listing) {
  listing.clear();
  const auto failed = [&] {
    SystemResult why = LastSystemError();
    listing.clear();
    return why;
  };
  // Closed however the listing ends, a lack of memory included.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return failed();
  for (;;) {
    errno = 0;  // readdir tells its end from an error only by errno
    const dirent* e = ::readdir(dir.get());
    if (e == nullptr) break;
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    listing.emplace(std::string(name), Listed(dir.get(), *e));
  }
  if (errno != 0) return failed();
  return {};
}

std::optional<FolderIdentities> ListFolderIdentities(const std::filesystem::path&) { return std::nullopt; }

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
    t.identity = IdentityOfStat(st);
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
  t.identity = IdentityOfStat(st);
  if (t.kind == PathKind::kFile) t.linkedFile = file;
  return t;
}

std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

bool IsReservedPath(const std::filesystem::path&) { return false; }

std::string NameKey(const std::filesystem::path& path) { return PathToUtf8(path); }

std::string FoldedNameKey(const std::filesystem::path& path) {
  const std::string& name = path.native();
  std::string key;
  key.reserve(name.size());
  for (std::size_t at = 0; at < name.size();) {
    const char b = name[at];
    if (b >= 'a' && b <= 'z') {
      key += static_cast<char>(b - 'a' + 'A');
      ++at;
      continue;
    }
    const auto decoded = static_cast<unsigned char>(b) < 0x80 ? std::nullopt : DecodeUtf8(name, at);
    if (!decoded) {
      key += b;
      ++at;
      continue;
    }
    const auto [c, length] = *decoded;
    // The C library's own case mapping, in a locale made for it when a name first needs it (most
    // names are ASCII): the process's locale, which another part of the program may set, plays no part.
    static const locale_t unicode = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    const wint_t upper = unicode != static_cast<locale_t>(0) ? ::towupper_l(static_cast<wint_t>(c), unicode) : static_cast<wint_t>(c);
    AppendUtf8(key, static_cast<char32_t>(upper));
    at += length;
  }
  return key;
}

}  // namespace quorrin
