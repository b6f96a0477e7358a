// The main window's handlers apart from any toolkit: the start (settings, the command-line run),
// the close request and the close, drops, the six buttons and the four options, the double click,
// and the conversion run as a window drives it (progress list, status line, the pause that
// processes the window's messages, Esc, a close request that only stops the run). Each window
// hands its events here and implements WindowFace for what they do to its controls; the handlers
// keep the names the windows use.
//
// While a run is under way the window keeps handling messages in the run's pauses. So that the run
// cannot be pulled from under itself, every handler that changes the list, opens a dialog or starts
// a run does nothing until it ends, and the window disables their buttons. The destination controls
// stay free: the run resolved its destination at its start.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/window_design.h"
#include "app/window_face.h"
#include "app/window_rules.h"

namespace quorrin {

struct WindowSessionSetup {
  std::filesystem::path settingsPath;    // empty: no settings are read or written
  std::string exeFolder;                 // with its trailing separator
  std::vector<std::string> commandLine;  // the arguments after the program's name, UTF-8
};

class WindowRunObserver;

class WindowSession {
 public:
  WindowSession(WindowSessionSetup setup, WindowFace& face);
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  bool converting = false;
  bool abortRequested = false;

  // Once, as the main window is first shown: the settings, and with command-line arguments the
  // run at once and the close.
  void FirstShown();
  // A request to close: refused during a run, which it asks to stop. True when the window may close.
  bool CloseRequested();
  // The window closes: the settings are written and the list emptied. Once.
  void Closing();
  void FilesDropped(const std::vector<std::string>& paths);
  // A click on a control of the design: a button's handler below, or an option checked (the
  // others unchecked: a click never unchecks). Other controls take no clicks.
  void Clicked(Control control);
  void BrowseClicked();  // 参照: the named folder
  void AddClicked();  // 追加: the open dialog
  void RemoveClicked();  // 削除: the selected entries
  void RunClicked();  // 変換(&R): asks, then runs
  void CloseClicked();  // 閉じる(&X)
  void ClearClicked();  // 全消
  void DrawingDoubleClicked();

  // Converts every entry of the list; does nothing during a run, before the window is shown or
  // after it closed. False when the run was not made
  // or an error ended it (the window is then shown with the error). A run that leaves drawings
  // unconverted keeps the progress window open with the reason under each of them, and one that
  // leaves part figures as blocks in a drawing it converts, or puts a backup beside another that
  // held a drawing, keeps it open with a note under it; one whose destination folder is missing
  // converts nothing and names the folder in the status line. While an entry waits for a folder
  // that another run holds, the window goes on processing its messages, and Esc or a close request
  // stops the run there.
  bool RunConversion();
  // 元に戻す of the list's context menu: after the question, the selected drawings are put back as
  // they were before their conversion in place (restore_run.h), shown as a run shows its drawings
  // (the progress window, each drawing not put back with its reason, the status line). Does
  // nothing during a run; with nothing selected, says so in the status line. False when nothing
  // was run, or an error ended it.
  bool RestoreSelected();

  // The settings as the window shows them, with the open dialog's folder of this start, and the
  // window set from settings (a place off every screen comes back to the first one).
  TSettings CurrentSettings() const;
  void ApplySettings(const TSettings& settings);

  // The last run left a drawing unconverted or found no destination (a converted drawing with
  // part figures left is no shortfall: its note is for reading).
  bool LastRunFellShort() const { return lastRunFellShort_; }
  bool Shown() const { return shown_; }
  bool Closed() const { return closed_; }
  const std::string& OpenDialogStart() const { return openFolder_.Start(); }

 private:
  // The controls that change the list, open a dialog or start a run, while a run is under way.
  void SetRunControlsEnabled(bool enabled);
  // `work` as a run of the window: the controls locked, `converting` set, the progress shown
  // through the observer, and an error that ends it shown in a box. False when one did.
  bool AsRun(const std::function<void(WindowRunObserver&)>& work);

  WindowSessionSetup setup_;
  WindowFace& face_;
  OpenDialogFolder openFolder_;
  bool shown_ = false;
  bool closed_ = false;
  // The last run left a drawing unconverted or had no destination, or left lines to read under
  // its drawings (part figures left, a backup put beside another): a start from the command line
  // then keeps the window open rather than closing it on what the user has not seen.
  bool lastRunFellShort_ = false;
  bool lastRunLeftNotes_ = false;
};

}  // namespace quorrin
