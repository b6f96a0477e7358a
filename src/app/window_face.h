// What a window must offer so that the window session (window_session.h) can drive it: its
// controls by the names of the design (window_design.h), its source list, its progress window and
// status line, where its windows stand, its dialogs, and the messages it processes during a run.
// Each toolkit's window implements it with its own calls only; what the controls mean (the
// settings, the exclusive options, which buttons a run locks) is the session's.
//
// Texts and paths cross this interface as UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/window_design.h"

namespace quorrin {

// A rectangle of the screen in the platform's screen pixels.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// Where the two windows stand, in screen pixels: the main window's top-left corner (its size is the
// design's) and the progress window's outer rectangle, frame included.
struct WindowPlaces {
  int mainLeft = 0, mainTop = 0;
  ScreenRect progress;
};

class WindowFace {
 public:
  virtual ~WindowFace() = default;

  // Any control of the design: enabled or not, and the keyboard's focus.
  virtual void SetEnabled(Control control, bool enabled) = 0;
  virtual void Focus(Control control) = 0;
  // An option's check, set without the exclusivity of a click.
  virtual bool Checked(Control option) const = 0;
  virtual void SetChecked(Control option, bool checked) = 0;
  virtual std::string NamedFolderText() const = 0;  // the named folder's box
  virtual void SetNamedFolderText(const std::string& text) = 0;

  // The drawing list.
  virtual std::vector<std::string> ListEntries() const = 0;
  virtual std::vector<bool> ListSelection() const = 0;  // one flag per entry
  virtual void AppendListEntry(const std::string& path) = 0;
  virtual void RemoveListEntry(std::size_t row) = 0;
  virtual void ClearList() = 0;
  // The entry that has the focus in the list, if any (what a double click opens).
  virtual std::optional<std::string> FocusedListEntry() const = 0;

  // The progress window and the status line.
  virtual void ShowProgress() = 0;  // shown, its list emptied
  virtual void AppendProgressLine(const std::string& line) = 0;  // appended and selected, so that it shows
  virtual void HideProgress() = 0;
  virtual void SetStatus(const std::string& text) = 0;  // painted before it returns
  // The messages that wait for the window, processed once (repaints, clicks, close requests).
  virtual void ProcessMessages() = 0;
  // Whether Esc is held down at this moment: the key's state, not a key event.
  virtual bool IsEscDown() = 0;

  // Where the windows stand, and the windows moved there (the progress window also sized; one too
  // small to be found again is made larger).
  virtual WindowPlaces Places() const = 0;
  virtual void SetPlaces(const WindowPlaces& places) = 0;
  // Where the screens are, so that a window saved on a monitor since removed can come back.
  virtual std::vector<ScreenRect> Screens() const = 0;

  // The dialogs and the shell.
  // kConfirmRunText (caption kConfirmRunCaption, Yes and No): true for Yes.
  virtual bool ConfirmRun() = 0;
  // kConfirmRestoreText, in the same box: true for Yes.
  virtual bool ConfirmRestore() = 0;
  // The browse button's folder choice: a path in the chosen folder, or nothing when cancelled.
  virtual std::optional<std::string> ChooseFolderFile(const std::string& startFolder) = 0;
  // The add button's open dialog: the files chosen in its order; empty when cancelled.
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
