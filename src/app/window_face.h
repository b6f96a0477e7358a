// What a window must offer so that the window session (window_session.h) can drive it: its source
// list, its progress window and status line, its controls' state, its dialogs, and the messages it
// processes during a run. The Qt window and the native Windows window each implement it; nothing
// here knows a toolkit.
//
// Texts and paths cross this interface as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_file.h"

namespace quorrin {

// A rectangle of the screen in the platform's screen pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

class WindowFace {
 public:
  virtual ~WindowFace() = default;

  // The source list (ListBox1).
  virtual std::vector<std::string> ListEntries() const = 0;
  virtual std::vector<bool> ListSelection() const = 0;  // one flag per entry
  virtual void AppendListEntry(const std::string& path) = 0;
  virtual void RemoveListEntry(std::size_t row) = 0;
  virtual void ClearList() = 0;
  // The entry that has the focus in the list, if any (what a double click opens).
  virtual std::optional<std::string> FocusedListEntry() const = 0;

  // The progress window (Form2) and the status line.
  virtual void ShowProgress() = 0;  // shown, its list emptied
  virtual void AppendProgressLine(const std::string& line) = 0;  // appended and selected, so that it shows
  virtual void HideProgress() = 0;
  virtual void SetStatus(const std::string& text) = 0;  // painted before it returns
  // The messages that wait for the window, processed once (repaints, clicks, close requests).
  virtual void ProcessMessages() = 0;
  // Whether Esc is held down at this moment: the key's state, not a key event.
  virtual bool IsEscDown() = 0;
  // The buttons that change the list, open a dialog or start a run, while a run is under way.
  virtual void SetRunControlsEnabled(bool enabled) = 0;
  virtual void FocusAddButton() = 0;

  // The controls' state as the settings file keeps it (openFolder is not the window's: the
  // session keeps it), and the controls set from it.
  virtual TSettings WindowSettings() const = 0;
  virtual void ApplyWindowSettings(const TSettings& settings) = 0;
  // Where the screens are, so that a window saved on a monitor since removed can come back.
  virtual std::vector<ScreenRect> Screens() const = 0;
  virtual std::string NamedFolderText() const = 0;  // Edit1
  virtual void SetNamedFolderText(const std::string& text) = 0;

  // The dialogs and the shell.
  // "変換を開始します。よろしいですか？" (caption "確認", Yes and No): true for Yes.
  virtual bool ConfirmRun() = 0;
  // The folder choice of Button1: a path in the chosen folder, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFolderFile(const std::string& startFolder) = 0;
  // The open dialog of Button2: the files chosen in its order; empty when cancelled.
  virtual std::vector<std::string> ChooseDrawings(const std::string& startFolder) = 0;
  // The shell's "open" on a file; failures are not reported.
  virtual void OpenInRegisteredProgram(const std::string& path) = 0;
  // An error that ended a run, in a message box.
  virtual void ShowError(const std::string& text) = 0;

  // The main window asks to close itself (through the close request), or shows itself.
  virtual void CloseWindow() = 0;
  virtual void ShowWindow() = 0;
};

}  // namespace quorrin
