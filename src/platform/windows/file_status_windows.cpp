// What stands at a path, from the file's attributes, and what a folder's listing tells.
#include <windows.h>

#include <memory>
#include <vector>

#include "platform/file_status.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

// The attributes of what the path leads to, following a link; INVALID_FILE_ATTRIBUTES when
// nothing is there.
DWORD AttributesOf(const std::filesystem::path& path) {
  const std::wstring p = windows::SystemPath(path);
  DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
  const HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;  // a link that leads nowhere
  BY_HANDLE_FILE_INFORMATION info;
  attributes = GetFileInformationByHandle(h, &info) ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
  CloseHandle(h);
  return attributes;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  FILETIME lastWrite = info.ftLastWriteTime;
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, windows::FromFileTime(lastWrite), info.nNumberOfLinks};
}

// True for a symbolic link (a reparse point of the link kind); other reparse points (files that a
// cloud service keeps, deduplicated files) are files of their own.
bool IsSymbolicLink(const std::wstring& path, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileW(path.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  FindClose(h);
  return found.dwReserved0 == IO_REPARSE_TAG_SYMLINK;
}

}  // namespace

SystemResult ListFolder(const std::filesystem::path& folder, FolderListing& listing) {
  listing.clear();
  const auto failed = [&](SystemResult why) {
    listing.clear();
    return why;
  };
  const std::filesystem::path listed = folder.empty() ? std::filesystem::path(L".") : folder;
  WIN32_FIND_DATAW found;
  const HANDLE h = FindFirstFileExW(windows::SystemPath(listed / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                    FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    SystemResult why = LastSystemError();
    // Nothing matches in a folder that lists no "." either: an empty drive's root.
    if (why.code == ERROR_FILE_NOT_FOUND && KindOfPath(listed) == PathKind::kFolder) return {};
    return failed(std::move(why));
  }
  // Closed however the listing ends, a lack of memory included.
  const std::unique_ptr<void, BOOL (*)(HANDLE)> search(h, FindClose);
  do {
    const std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const DWORD a = found.dwFileAttributes;
    // A link (a symbolic link, a junction: a reparse point that names another place) and a file
    // of another kind of reparse point (a file a cloud service keeps) are asked about on their
    // own; a folder that a cloud service keeps is a folder of its own.
    const bool reparse = (a & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool link = reparse && IsReparseTagNameSurrogate(found.dwReserved0);
    const ListedKind kind = link || (reparse && (a & FILE_ATTRIBUTE_DIRECTORY) == 0) ? ListedKind::kAsk
                            : (a & FILE_ATTRIBUTE_DIRECTORY)                         ? ListedKind::kFolder
                            : (a & FILE_ATTRIBUTE_DEVICE)                            ? ListedKind::kOther
                                                                                     : ListedKind::kPlainFile;
    listing.emplace(std::wstring(name), kind);
  } while (FindNextFileW(h, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) return failed(LastSystemError());
  return {};
}

std::optional<FolderIdentities> ListFolderIdentities(const std::filesystem::path& folder) {
  const std::filesystem::path listed = folder.empty() ? std::filesystem::path(L".") : folder;
  const HANDLE h = CreateFileW(windows::SystemPath(listed).c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  // Closed however the listing ends, a lack of memory included.
  const std::unique_ptr<void, BOOL (*)(HANDLE)> closer(h, CloseHandle);
  BY_HANDLE_FILE_INFORMATION self;
  if (!GetFileInformationByHandle(h, &self)) return std::nullopt;
  FolderIdentities identities;
  std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));  // the entries are 8-byte aligned
  for (bool first = true;; first = false) {
    if (!GetFileInformationByHandleEx(h, first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof(LONGLONG)))) {
      if (GetLastError() == ERROR_NO_MORE_FILES) break;
      return std::nullopt;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto& e = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
      if ((e.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0) {
        FILETIME lastWrite;
        lastWrite.dwLowDateTime = static_cast<DWORD>(e.LastWriteTime.QuadPart & 0xFFFFFFFF);
        lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(e.LastWriteTime.QuadPart) >> 32);
        identities.emplace(std::wstring(e.FileName, e.FileNameLength / sizeof(WCHAR)),
                           FileIdentity{self.dwVolumeSerialNumber, static_cast<std::uint64_t>(e.FileId.QuadPart),
                                        static_cast<std::uint64_t>(e.EndOfFile.QuadPart), windows::FromFileTime(lastWrite), 0});
      }
      if (e.NextEntryOffset == 0) break;
      at += e.NextEntryOffset;
    }
  }
  return identities;
}

PathKind KindOfPath(const std::filesystem::path& path) {
  if (IsReservedPath(path)) return PathKind::kOther;
  const DWORD attributes = AttributesOf(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::kMissing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
  return PathKind::kFile;
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
  if (IsReservedPath(path)) return false;
  const DWORD attributes = AttributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

TargetStatus InspectTarget(const std::filesystem::path& path) {
  TargetStatus t;
  if (IsReservedPath(path)) {
    t.kind = PathKind::kOther;
    return t;
  }
  const std::wstring p = windows::SystemPath(path);
  const DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() == ERROR_CANT_RESOLVE_FILENAME) t.linkFault = SystemErrorKind::kLinkLoops;
    return t;
  }
  const auto describe = [&](DWORD a) {
    t.kind = (a & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kFolder : (a & FILE_ATTRIBUTE_DEVICE) ? PathKind::kOther : PathKind::kFile;
    t.readOnly = t.kind == PathKind::kFile && (a & FILE_ATTRIBUTE_READONLY) != 0;
  };
  if (!IsSymbolicLink(p, attributes)) {
    // Another kind of reparse point (a file a cloud service keeps) is asked through its handle.
    const DWORD own = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? AttributesOf(path) : attributes;
    if (own != INVALID_FILE_ATTRIBUTES) describe(own);
    return t;
  }
  // The link's own attributes are there; what it leads to is asked of a handle opened through it.
  const HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    t.linkFault = GetLastError() == ERROR_CANT_RESOLVE_FILENAME ? SystemErrorKind::kLinkLoops : SystemErrorKind::kLinkDangles;
    return t;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info);
  std::wstring file(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h, file.data(), static_cast<DWORD>(file.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  CloseHandle(h);
  if (!known) {
    t.linkFault = SystemErrorKind::kLinkDangles;
    return t;
  }
  describe(info.dwFileAttributes);
  t.identity = IdentityOf(info);
  if (t.kind == PathKind::kFile && n > 0 && n < file.size()) {
    file.resize(n);
    // "\\?\C:\..." and "\\?\UNC\server\..." as plain paths.
    if (file.starts_with(L"\\\\?\\UNC\\")) file = L"\\\\" + file.substr(8);
    else if (file.starts_with(L"\\\\?\\")) file = file.substr(4);
    t.linkedFile = std::filesystem::path(file);
  }
  return t;
}

std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& path) {
  if (IsReservedPath(path)) return std::nullopt;
  const HANDLE h = CreateFileW(windows::SystemPath(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info);
  CloseHandle(h);
  if (!known) return std::nullopt;
  return IdentityOf(info);
}

bool IsReservedPath(const std::filesystem::path& path) { return !windows::RefuseReservedName(path); }

std::string NameKey(const std::filesystem::path& path) {
  const std::wstring& name = path.native();
  if (name.empty()) return {};
  // The invariant upper case, character for character, as NTFS upper-cases names to compare them.
  std::wstring upper(name.size(), L'\0');
  const int got = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                                upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (got <= 0) return PathToUtf8(path);
  upper.resize(static_cast<std::size_t>(got));
  return PathToUtf8(std::filesystem::path(upper));
}

std::string FoldedNameKey(const std::filesystem::path& path) { return NameKey(path); }

}  // namespace quorrin
