// What stands at a path, from the file's attributes.
#include <windows.h>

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

}  // namespace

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

bool IsReservedPath(const std::filesystem::path& path) { return windows::RefuseReservedName(path, nullptr); }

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

}  // namespace quorrin
