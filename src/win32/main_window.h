// The main window on the system's own controls: the list of drawings to convert, the choice of
// destination, and the button that starts a conversion run; with its progress window and
// a preview of the current entry before and after its conversion (the list's context menu).
//
// The window is built from the app layer's description (app/window_design.h), which the Qt window
// shares, and so is what its handlers do (app/window_session.h): this window hands its messages to
// the session and lets it work its controls (WindowFace, in main_window.cpp). While a run is under way
// the buttons that change the list, open a dialog or start a run (browse, add, remove, clear and
// run) are disabled.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/window_design.h"
#include "app/window_session.h"
#include "win32/dialogs.h"

namespace quorrin::win32 {

class ProgressWindow;
class PreviewWindow;

struct MainWindowSetup {
  std::filesystem::path settingsPath;    // empty: no settings are read or written
  std::string exeFolder;                 // UTF-8, with its trailing "\"
  std::vector<std::string> commandLine;  // the arguments after the program's name, UTF-8
  Dialogs* dialogs = nullptr;           // nullptr: the system's dialogs
  std::function<bool()> escKeyDown;      // nullptr: the keyboard's Esc key
  bool quitWhenClosed = true;            // the message loop ends when the window closes
};

// Where a program installed as exePath keeps its settings, and its folder.
MainWindowSetup SetupForExecutable(const std::filesystem::path& exePath);

// The number of a control's WM_COMMAND messages (its identifier), and of the list's context menu.
constexpr int CommandId(Control control) { return 100 + static_cast<int>(control); }
constexpr int kPreviewCommand = 150;
constexpr int kRestoreCommandId = 151;

class MainWindow {
 public:
  // Registers the window classes of the program; once per process, before the first MainWindow.
  static void RegisterClasses(HINSTANCE instance);

  // Makes both windows, hidden.
  MainWindow(HINSTANCE instance, MainWindowSetup setup);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND Handle() const { return window_; }

  // Controls, named for what they are (app/window_design.h).
  HWND destinationGroup = nullptr;
  HWND desktopOption = nullptr;  // デスクトップ
  HWND documentsOption = nullptr;  // マイドキュメント
  HWND sourceFolderOption = nullptr;  // 元ファイルのフォルダ
  HWND namedFolderOption = nullptr;  // 指定フォルダ
  HWND namedFolderBox = nullptr;
  HWND browseButton = nullptr;  // 参照
  HWND listTitle = nullptr;
  HWND drawingList = nullptr;
  HWND addButton = nullptr;  // 追加
  HWND removeButton = nullptr;  // 削除
  HWND clearButton = nullptr;  // 全消
  HWND runButton = nullptr;  // 変換(&R)
  HWND closeButton = nullptr;  // 閉じる(&X)
  HWND statusBar = nullptr;
  std::unique_ptr<ProgressWindow> progress;  // the progress window

  // The handlers and their state (converting, the settings, Closed once the window has closed).
  WindowSession& Session() { return *session_; }
  const WindowSession& Session() const { return *session_; }

  // Shows the main window; FirstShown runs as it is first shown.
  void Show();
  std::wstring StatusText() const;

  // As the window is first shown: drops are taken from then on, and the session starts.
  void FirstShown();
  void FilesDropped(HDROP drop);

  // The current entry before and after its conversion, in a window of its own that follows the
  // current entry while it is open.
  void ShowPreview();
  PreviewWindow* Preview() const { return preview_.get(); }

  // Lets the window process the messages waiting for it, once (the run's pauses do the same).
  void ProcessWaitingMessages();

 private:
  class Face;  // WindowFace on this window's controls

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  HWND& ControlHandle(Control control);
  void BuildControls(HINSTANCE instance);
  void Layout(UINT dpi);
  HFONT Font(int designPixels);
  void UpdatePreview();
  void OnCommand(int id, int code);

  std::unique_ptr<Face> face_;
  std::unique_ptr<WindowSession> session_;
  HINSTANCE instance_;
  MainWindowSetup setup_;
  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_ = nullptr;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  std::map<int, HFONT> fonts_;  // by design pixels, at dpi_
  std::unique_ptr<PreviewWindow> preview_;
};

}  // namespace quorrin::win32
