// The main window's dialogs and the shell's "open", behind one interface so that the window can
// be driven without a person to answer them. Paths are UTF-16, as the system gives them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quorrin::win32 {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The browse button's folder choice: the chosen folder, or nothing when cancelled.
  virtual std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& startFolder) = 0;
  // The add button's open dialog: the files chosen, full paths in the dialog's order; empty when cancelled.
  virtual std::vector<std::wstring> ChooseDrawings(HWND owner, const std::wstring& startFolder) = 0;
  // "変換を開始します。よろしいですか？", caption "確認", Yes and No: true for Yes.
  virtual bool ConfirmRun(HWND owner) = 0;
  // Before 元に戻す, in the same box: "選択した図面を変換する前の状態に戻します。よろしいですか？".
  virtual bool ConfirmRestore(HWND owner) = 0;
  // The shell's verb "open" on the file; failures are not reported.
  virtual void OpenInRegisteredProgram(HWND owner, const std::wstring& path) = 0;
  // An error that ended a run.
  virtual void ShowError(HWND owner, const std::wstring& text) = 0;
};

// The system's dialogs: the folder picker, the open dialog, a message box, ShellExecuteW.
class SystemDialogs : public Dialogs {
 public:
  std::optional<std::wstring> ChooseFolder(HWND owner, const std::wstring& startFolder) override;
  std::vector<std::wstring> ChooseDrawings(HWND owner, const std::wstring& startFolder) override;
  bool ConfirmRun(HWND owner) override;
  bool ConfirmRestore(HWND owner) override;
  void OpenInRegisteredProgram(HWND owner, const std::wstring& path) override;
  void ShowError(HWND owner, const std::wstring& text) override;
};

// The files of an open dialog's answer with several files: the folder, then the names, each ended
// by a zero, the list ended by an empty name; with one file, its full path alone.
std::vector<std::wstring> SplitMultiSelect(const wchar_t* buffer, std::size_t size);

}  // namespace quorrin::win32
