// Form1: the main window on the system's own controls. The list of drawings to convert, the choice
// of destination, and the button that starts a conversion run; with its progress window Form2 and
// a preview of the current entry before and after its conversion (the list's context menu).
//
// The window is built from the app layer's description (app/window_design.h), which the Qt window
// shares, and so is what its handlers do (app/window_session.h): this window hands its messages to
// the session and lets it work its controls (WindowFace, in form1.cpp). While a run is under way
// the buttons that change the list, open a dialog or start a run (Button1 to Button4 and Button6)
// are disabled.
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

class TForm2;
class TPreview;

struct TForm1Setup {
  std::filesystem::path settingsPath;    // empty: no settings are read or written
  std::string exeFolder;                 // UTF-8, with its trailing "\"
  std::vector<std::string> commandLine;  // the arguments after the program's name, UTF-8
  TDialogs* dialogs = nullptr;           // nullptr: the system's dialogs
  std::function<bool()> escKeyDown;      // nullptr: the keyboard's Esc key
  bool quitWhenClosed = true;            // the message loop ends when the window closes
};

// Where a program installed as exePath keeps its settings, and its folder.
TForm1Setup SetupForExecutable(const std::filesystem::path& exePath);

// The number of a control's WM_COMMAND messages (its identifier), and of the list's context menu.
constexpr int CommandId(Control control) { return 100 + static_cast<int>(control); }
constexpr int kPreviewCommand = 150;
constexpr int kRestoreCommandId = 151;

class TForm1 {
 public:
  // Registers the window classes of the program; once per process, before the first TForm1.
  static void RegisterClasses(HINSTANCE instance);

  // Makes both windows, hidden.
  TForm1(HINSTANCE instance, TForm1Setup setup);
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return window_; }

  // Controls, named as on the form.
  HWND GroupBox1 = nullptr;
  HWND RadioButton1 = nullptr;  // デスクトップ
  HWND RadioButton2 = nullptr;  // マイドキュメント
  HWND RadioButton3 = nullptr;  // 元ファイルのフォルダ
  HWND RadioButton4 = nullptr;  // 指定フォルダ
  HWND Edit1 = nullptr;
  HWND Button1 = nullptr;  // 参照
  HWND Label1 = nullptr;
  HWND ListBox1 = nullptr;
  HWND Button2 = nullptr;  // 追加
  HWND Button3 = nullptr;  // 削除
  HWND Button6 = nullptr;  // 全消
  HWND Button4 = nullptr;  // 変換(&R)
  HWND Button5 = nullptr;  // 閉じる(&X)
  HWND StatusBar1 = nullptr;
  std::unique_ptr<TForm2> Form2;  // the progress window

  // The handlers and their state (converting, the settings, Closed once the window has closed).
  WindowSession& Session() { return *session_; }
  const WindowSession& Session() const { return *session_; }

  // Shows the main window; FormShow runs as it is first shown.
  void Show();
  std::wstring StatusText() const;

  // As the window is first shown: drops are taken from then on, and the session starts.
  void FormShow();
  void WMDropFiles(HDROP drop);

  // The current entry before and after its conversion, in a window of its own that follows the
  // current entry while it is open.
  void ShowPreview();
  TPreview* Preview() const { return preview_.get(); }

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
  TForm1Setup setup_;
  std::unique_ptr<TDialogs> ownDialogs_;
  TDialogs* dialogs_ = nullptr;
  HWND window_ = nullptr;
  UINT dpi_ = 96;
  std::map<int, HFONT> fonts_;  // by design pixels, at dpi_
  std::unique_ptr<TPreview> preview_;
};

}  // namespace quorrin::win32
