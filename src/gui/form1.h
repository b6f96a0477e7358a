// Form1: the main window. The list of drawings to convert, the choice of destination, and the
// button that starts a conversion run; with its progress window Form2.
//
// The window is built from the app layer's description (app/window_design.h), which the native
// Windows window shares, and so is what its handlers do (app/window_session.h): this window hands
// its events to the session and lets it work its widgets (WindowFace, in form1.cpp). While a run
// is under way the buttons that change the list, open a dialog or start a run (Button1 to Button4
// and Button6) are disabled, and dropped files are refused.
#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/window_design.h"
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
  std::filesystem::path settingsPath;    // empty: no settings are read or written
  std::string exeFolder;                 // with its trailing "/"
  // The arguments after the program's name, as the system gave them: a file's name is its bytes,
  // UTF-8 or not.
  std::vector<std::string> commandLine;
  TDialogs* dialogs = nullptr;           // nullptr: the real dialogs
};

// Where a program installed as exePath keeps its settings, and its folder.
TForm1Setup SetupForExecutable(const std::filesystem::path& exePath);

class TForm1 : public QWidget {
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

  // The handlers and their state (converting, the settings, Closed once the window has closed).
  WindowSession& Session() { return *session_; }
  const WindowSession& Session() const { return *session_; }

  QString StatusText() const;
  void SetStatusText(const QString& text);  // shown and repainted at once

  // As the window is first shown: drops are taken from then on, and the session starts.
  void FormShow();
  // Paths as the system names the files, bytes on Linux (QFile::encodeName of a QString).
  void WMDropFiles(const std::vector<std::string>& paths);
  void WMDropFiles(const QStringList& paths);

  // The current entry of ListBox1 drawn before and after its conversion, in a window beside this
  // one (the list's context menu, プレビュー). While that window is open it follows the current entry.
  void ShowPreview();
  render::ConversionPreview* Preview() const { return preview_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class Face;  // WindowFace on this window's widgets

  void BuildControls();
  template <class Widget>
  Widget* Build(Control control);
  bool AcceptsDrop(const QMimeData* mime) const;
  void UpdatePreview();

  std::array<QWidget*, kControlCount> controls_{};  // by Control
  std::unique_ptr<Face> face_;
  std::unique_ptr<WindowSession> session_;
  std::unique_ptr<TDialogs> ownDialogs_;
  TDialogs* dialogs_ = nullptr;
  EscKeyTracker* escKey_ = nullptr;
  QLabel* statusText_ = nullptr;
  render::ConversionPreview* preview_ = nullptr;  // made when first asked for; a window of its own
};

}  // namespace quorrin::gui
