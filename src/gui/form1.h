// Form1: the main window. The list of drawings to convert, the choice of destination, and the
// button that starts a conversion run; with its progress window Form2.
//
// What the handlers do lives in the app layer's window session (app/window_session.h), which the
// native Windows window shares; this window forwards its events there and implements WindowFace
// with Qt's widgets. While a run is under way the buttons that change the list, open a dialog or
// start a run (Button1 to Button4 and Button6) are disabled, and dropped files are refused.
#pragma once

#include <QStringList>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings_file.h"
#include "app/window_face.h"
#include "app/window_session.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace quorrin::render {
class ConversionPreview;
}

namespace quorrin::gui {

class EscKeyTracker;
class TDialogs;
class TForm2;

struct TForm1Setup {
  std::filesystem::path settingsPath;  // empty: no settings are read or written
  std::string exeFolder;               // with its trailing "/"
  QStringList commandLine;             // the arguments after the program's name
  TDialogs* dialogs = nullptr;         // nullptr: the real dialogs
};

// Where a program installed as exePath keeps its settings, and its folder.
TForm1Setup SetupForExecutable(const std::filesystem::path& exePath);

class TForm1 : public QWidget, private WindowFace {
  Q_OBJECT

 public:
  explicit TForm1(TForm1Setup setup, QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, named as on the form.
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;  // デスクトップ
  QRadioButton* RadioButton2 = nullptr;  // マイドキュメント
  QRadioButton* RadioButton3 = nullptr;  // 元ファイルのフォルダ
  QRadioButton* RadioButton4 = nullptr;  // 指定フォルダ
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;  // 参照
  QLabel* Label1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button2 = nullptr;  // 追加
  QPushButton* Button3 = nullptr;  // 削除
  QPushButton* Button6 = nullptr;  // 全消
  QPushButton* Button4 = nullptr;  // 変換(&R)
  QPushButton* Button5 = nullptr;  // 閉じる(&X)
  QStatusBar* StatusBar1 = nullptr;
  TForm2* Form2 = nullptr;  // the progress window, owned by this one

  // The session's state, under the names the handlers use.
 private:
  std::unique_ptr<WindowSession> session_;  // before the references bound to it
 public:
  bool& converting;
  bool& abortRequested;

  QString StatusText() const;
  void SetStatusText(const QString& text);  // shown and repainted at once

  // The handlers.
  void FormShow();
  void FormCloseQuery(bool& canClose);
  void FormClose();
  void WMDropFiles(const QStringList& paths);
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void ListBox1DblClick();

  // Converts every entry of ListBox1; does nothing while a run is under way. False when the run
  // was not made or an error ended it.
  bool RunConversion();

  // The current entry of ListBox1 drawn before and after its conversion, in a window beside this
  // one (the list's context menu, プレビュー). While that window is open it follows the current entry.
  void ShowPreview();
  render::ConversionPreview* Preview() const { return preview_; }

  // The settings as the controls show them, and the controls set from settings.
  TSettings CurrentSettings() const;
  void ApplySettings(const TSettings& settings);

  // True once FormClose has run: the program is over.
  bool Closed() const { return session_->Closed(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildControls();
  bool AcceptsDrop(const QMimeData* mime) const;
  void UpdatePreview();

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

  std::unique_ptr<TDialogs> ownDialogs_;
  TDialogs* dialogs_ = nullptr;
  EscKeyTracker* escKey_ = nullptr;
  QLabel* statusText_ = nullptr;
  render::ConversionPreview* preview_ = nullptr;  // made when first asked for; a window of its own
};

}  // namespace quorrin::gui
