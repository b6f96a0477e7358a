// The main window: the list of drawings to convert, the choice of destination, and the button that
// starts a conversion run; with its progress window.
//
// The window is built from the app layer's description (app/window_design.h), which the native
// Windows window shares, and so is what its handlers do (app/window_session.h): this window hands
// its events to the session and lets it work its widgets (WindowFace, in main_window.cpp). While a run
// is under way the buttons that change the list, open a dialog or start a run (browse, add, remove,
// clear and run) are disabled, and dropped files are refused.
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
class Dialogs;
class ProgressWindow;

struct MainWindowSetup {
  std::filesystem::path settingsPath;    // empty: no settings are read or written
  std::string exeFolder;                 // with its trailing "/"
  // The arguments after the program's name, as the system gave them: a file's name is its bytes,
  // UTF-8 or not.
  std::vector<std::string> commandLine;
  Dialogs* dialogs = nullptr;           // nullptr: the real dialogs
};

// Where a program installed as exePath keeps its settings, and its folder.
MainWindowSetup SetupForExecutable(const std::filesystem::path& exePath);

class MainWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowSetup setup, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Controls, named for what they are (app/window_design.h).
  QGroupBox* destinationGroup = nullptr;
  QRadioButton* desktopOption = nullptr;  // デスクトップ
  QRadioButton* documentsOption = nullptr;  // マイドキュメント
  QRadioButton* sourceFolderOption = nullptr;  // 元ファイルのフォルダ
  QRadioButton* namedFolderOption = nullptr;  // 指定フォルダ
  QLineEdit* namedFolderBox = nullptr;
  QPushButton* browseButton = nullptr;  // 参照
  QLabel* listTitle = nullptr;
  QListWidget* drawingList = nullptr;
  QPushButton* addButton = nullptr;  // 追加
  QPushButton* removeButton = nullptr;  // 削除
  QPushButton* clearButton = nullptr;  // 全消
  QPushButton* runButton = nullptr;  // 変換(&R)
  QPushButton* closeButton = nullptr;  // 閉じる(&X)
  QStatusBar* statusBar = nullptr;
  ProgressWindow* progress = nullptr;  // the progress window, owned by this one

  // The handlers and their state (converting, the settings, Closed once the window has closed).
  WindowSession& Session() { return *session_; }
  const WindowSession& Session() const { return *session_; }

  QString StatusText() const;
  void SetStatusText(const QString& text);  // shown and repainted at once

  // As the window is first shown: drops are taken from then on, and the session starts.
  void FirstShown();
  // Paths as the system names the files, bytes on Linux (QFile::encodeName of a QString).
  void FilesDropped(const std::vector<std::string>& paths);
  void FilesDropped(const QStringList& paths);

  // The current entry of the drawing list drawn before and after its conversion, in a window beside this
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
  std::unique_ptr<Dialogs> ownDialogs_;
  Dialogs* dialogs_ = nullptr;
  EscKeyTracker* escKey_ = nullptr;
  QLabel* statusText_ = nullptr;
  render::ConversionPreview* preview_ = nullptr;  // made when first asked for; a window of its own
};

}  // namespace quorrin::gui
