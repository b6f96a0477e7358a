// The system's dialogs for the main window.
#include "win32/dialogs.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "app/window_design.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

namespace {

// Room for the answer of an open dialog with many files: the system reports a buffer too small
// rather than cutting the list.
constexpr DWORD kOpenDialogBufferChars = 1 << 20;

// The folder picker of the shell (Vista and later); nothing when it cannot be made.
std::optional<std::optional<std::wstring>> PickFolderWithShell(HWND owner, const std::wstring& startFolder) {
  // Two levels of optional keep two outcomes apart: an empty outer value means no picker could be
  // made, so the caller falls back, while an empty inner value means it ran without yielding a
  // folder. COM must already be initialised on this thread.
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              reinterpret_cast<void**>(&dialog))))
    return std::nullopt;
  std::optional<std::wstring> chosen;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The new flags are added to the dialog's defaults. Forcing file system items matters because
  // the answer is read back as a file system path below.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(Wide(kFolderDialogTitle).c_str());
  IShellItem* start = nullptr;
  // The start folder is only a hint: if it is empty or cannot be parsed, the dialog opens at a
  // place of its own choosing.
  if (!startFolder.empty() &&
      SUCCEEDED(SHCreateItemFromParsingName(startFolder.c_str(), nullptr, IID_IShellItem, reinterpret_cast<void**>(&start)))) {
    dialog->SetFolder(start);
    start->Release();
  }
  // Cancelling makes Show return a failure code, so chosen stays empty.
  if (SUCCEEDED(dialog->Show(owner))) {
    IShellItem* item = nullptr;
    if (SUCCEEDED(dialog->GetResult(&item))) {
      wchar_t* path = nullptr;
      if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
        chosen = path;
        // The shell allocated the string, so it is freed here once copied.
        CoTaskMemFree(path);
      }
      item->Release();
    }
  }
  dialog->Release();
  return chosen;
}

}  // namespace

// Cuts the buffer at each zero until an empty name or the end. "C:\d", "a.jww", "b.jww" gives
// "C:\d\a.jww" and "C:\d\b.jww"; a single part is already a full path and is returned as it is.
std::vector<std::wstring> SplitMultiSelect(const wchar_t* buffer, std::size_t size) {
  std::vector<std::wstring> parts;
  std::size_t i = 0;
  while (i < size && buffer[i] != L'\0') {
    std::size_t end = i;
    while (end < size && buffer[end] != L'\0') ++end;
    parts.emplace_back(buffer + i, end - i);
    // Steps over the zero. If the last part ran to the end of the buffer, i becomes size + 1 and
    // the loop still stops.
    i = end + 1;
  }
  if (parts.size() <= 1) return parts;
  std::wstring folder = parts.front();
  // A drive root such as "C:\" already ends in a backslash. back() is valid because the loop never
  // stores an empty part.
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> files;
  for (std::size_t k = 1; k < parts.size(); ++k) files.push_back(folder + parts[k]);
  return files;
}

std::optional<std::wstring> SystemDialogs::ChooseFolder(HWND owner, const std::wstring& startFolder) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  std::optional<std::optional<std::wstring>> picked = PickFolderWithShell(owner, startFolder);
  // Only a successful initialisation, S_FALSE included, is balanced; if the thread already had
  // another COM mode, that one is left alone.
  if (SUCCEEDED(com)) CoUninitialize();
  if (picked) return *picked;

  // Without the shell's picker: the save dialog with a name that needs no typing, as of old.
  std::wstring buffer(MAX_PATH * 4, L'\0');
  const std::wstring name = L"　";
  // Overwrites in place, so the buffer keeps its full length and the zeros after the name.
  buffer.replace(0, name.size(), name);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
  const std::wstring title = Wide(kFolderDialogTitle);
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOVALIDATE;
  if (!GetSaveFileNameW(&ofn)) return std::nullopt;
  std::wstring chosen = buffer.c_str();
  return chosen.substr(0, chosen.find_last_of(L"\\/:") + 1);
}

std::vector<std::wstring> SystemDialogs::ChooseDrawings(HWND owner, const std::wstring& startFolder) {
  std::wstring buffer(kOpenDialogBufferChars, L'\0');
  // The filter's description and pattern, each ended by a zero, and the list by another (the
  // string's own terminator).
  const std::wstring filter = Wide(kDrawingFilterName) + L'\0' + Wide(kDrawingFilterPattern) + L'\0';
  // Held in a local, like the filter, because ofn stores bare pointers that must stay valid until
  // the dialog returns.
  const std::wstring extension = Wide(kDrawingExtension);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = startFolder.empty() ? nullptr : startFolder.c_str();
  ofn.lpstrDefExt = extension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_ENABLESIZING;
  if (!GetOpenFileNameW(&ofn)) return {};
  return SplitMultiSelect(buffer.data(), buffer.size());
}

bool SystemDialogs::ConfirmRun(HWND owner) {
  // Anything but Yes, including a box that could not be shown, counts as a refusal.
  return MessageBoxW(owner, Wide(kConfirmRunText).c_str(), Wide(kConfirmRunCaption).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool SystemDialogs::ConfirmRestore(HWND owner) {
  return MessageBoxW(owner, Wide(kConfirmRestoreText).c_str(), Wide(kConfirmRunCaption).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void SystemDialogs::OpenInRegisteredProgram(HWND owner, const std::wstring& path) {
  ShellExecuteW(owner, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void SystemDialogs::ShowError(HWND owner, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), Wide(kErrorCaption).c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace quorrin::win32
