// The shell's known folders and the module's file name.
#include <windows.h>
#include <shlobj.h>

#include <system_error>
#include <vector>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/windows/windows_util.h"

namespace quorrin {

namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kProbeLetters = 8;

// Where the shell says the folder is, whether or not it exists there: without KF_FLAG_DONT_VERIFY
// a missing folder would come back as no answer at all, and the run could not say which folder
// is missing.
std::optional<std::filesystem::path> KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR text = nullptr;
  std::optional<std::filesystem::path> found;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &text)) && text != nullptr && *text != L'\0')
    found = std::filesystem::path(std::wstring(text));
  CoTaskMemFree(text);
  return found;
}

// True when a file can be made in the folder: a probe file is made and deleted at once. Asking
// for the folder's permissions would not do: a folder under Program Files looks writable to an
// administrator's token that is not elevated, and the system then puts the file elsewhere.
bool WritableFolder(const std::filesystem::path& folder) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::filesystem::path probe = folder / PathFromUtf8(".quorrin-probe-" + windows::RandomLetters(kProbeLetters));
    const HANDLE h = CreateFileW(windows::SystemPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

std::optional<std::filesystem::path> HomeFolder() { return std::nullopt; }

std::optional<std::filesystem::path> ConfigFolder() { return std::nullopt; }

std::optional<std::filesystem::path> DesktopFolder() { return KnownFolder(FOLDERID_Desktop); }

std::optional<std::filesystem::path> DocumentsFolder() { return KnownFolder(FOLDERID_Documents); }

std::filesystem::path ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(std::wstring(buffer.data(), n));
    if (buffer.size() >= 32768) return {};  // no path is longer than that
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path SettingsPath(const std::filesystem::path& exePath) {
  if (!exePath.empty() && WritableFolder(exePath.parent_path())) {
    std::filesystem::path p = exePath;
    return p.replace_extension(".dat");
  }
  if (const auto appData = KnownFolder(FOLDERID_RoamingAppData)) return *appData / "Quorrin" / "quorrin.dat";
  return {};
}

}  // namespace quorrin
