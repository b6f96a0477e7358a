// Form1: the main window on the system's own controls. The list of drawings to convert, the choice
// of destination, and the button that starts a conversion run; with its progress window Form2 and
// a preview of the current entry before and after its conversion (the list's context menu).
//
// What the handlers do lives in the app layer's window session (app/window_session.h), which the
// Qt window shares; this window forwards its messages there and implements WindowFace with its
// controls. While a run is under way the buttons that change the list, open a dialog or start a
// run (Button1 to Button4 and Button6) are disabled.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_face.h"
#include "app/window_session.h"
#include "platform/windows/window/dialogs.h"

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

// The controls' identifiers (the numbers of their WM_COMMAND messages).
enum ControlId : int {
  kGroupBox1 = 100,
  kRadioButton1,
  kRadioButton2,
  kRadioButton3,
  kRadioButton4,
  kEdit1,
  kButton1,
  kLabel1,
  kListBox1,
  kButton2,
  kButton3,
  kButton6,
  kButton4,
  kButton5,
  kStatusBar1,
  kPreviewCommand = 150,
};

class TForm1 : private WindowFace {
 public:
  // Registers the window classes of the program; once per process, before the first TForm1.
  static void RegisterClasses(HINSTANCE instance);

  // Makes both windows, hidden.
  TForm1(HINSTANCE instance, TForm1Setup setup);
  ~TForm1() override;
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

 private:
  std::unique_ptr<WindowSession> session_;  // before the references bound to it

 public:
  std::unique_ptr<TForm2> Form2;  // the progress window
  bool& converting;
  bool& abortRequested;

  // Shows the main window; FormShow runs as it is first shown.
  void Show();
  std::wstring StatusText() const;

  // The handlers.
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void WMDropFiles(HDROP drop);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void ListBox1DblClick();
  void RadioButtonClick(HWND option);
  bool RunConversion();

  // The current entry before and after its conversion, in a window of its own that follows the
  // current entry while it is open.
  void ShowPreview();
  TPreview* Preview() const { return preview_.get(); }

  TSettings CurrentSettings() const { return session_->CurrentSettings(); }
  // True once FormClose has run: the program is over.
  bool Closed() const { return session_->Closed(); }
  // Adds the drawings among the paths as a drop does.
  void AddDrawings(const std::vector<std::string>& paths) { session_->WMDropFiles(paths); }
  // Lets the window process the messages waiting for it, once (the run's pauses do the same).
  void ProcessWaitingMessages() { ProcessMessages(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void BuildControls(HINSTANCE instance);
  void Layout(UINT dpi);
  HFONT Font(int designPixels);
  void UpdatePreview();
  void OnCommand(int id, int code, HWND control);

  // WindowFace.
  std::vector<std::string> ListEntries() const override;
  std::vector<bool> ListSelection() const override;
  void AppendListEntry(const std::string& path) override;
  void RemoveListEntry(std::size_t row) override;
  void ClearList() override;
  std::optional<std::string> FocusedListEntry() const override;
  void ShowProgress() override;
  void AppendProgressLine(const std::string& line) override;
  void HideProgress() override;
  void SetStatus(const std::string& text) override;
  void ProcessMessages() override;
  bool IsEscDown() override;
  void SetRunControlsEnabled(bool enabled) override;
  void FocusAddButton() override;
  TSettings WindowSettings() const override;
  void ApplyWindowSettings(const TSettings& settings) override;
  std::vector<ScreenRect> Screens() const override;
  std::string NamedFolderText() const override;
  void SetNamedFolderText(const std::string& text) override;
  bool ConfirmRun() override;
  std::optional<std::string> ChooseFolderFile(const std::string& startFolder) override;
  std::vector<std::string> ChooseDrawings(const std::string& startFolder) override;
  void OpenInRegisteredProgram(const std::string& path) override;
  void ShowError(const std::string& text) override;
  void CloseWindow() override;
  void ShowWindow() override;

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
