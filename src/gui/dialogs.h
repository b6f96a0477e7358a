// The dialogs of the main window and the shell's "open", behind one interface so that the window
// can be driven without a person to answer them.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

#include "app/window_design.h"

class QFileDialog;
class QMessageBox;
class QWidget;

namespace quorrin::gui {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The save dialog used to pick a folder: the path it returns, or nothing when cancelled.
  virtual std::optional<QString> ChooseFolderFile(QWidget* owner, const QString& startFolder) = 0;
  // The open dialog: the files chosen, in the dialog's order; empty when cancelled.
  virtual QStringList ChooseDrawings(QWidget* owner, const QString& startFolder) = 0;
  // "変換を開始します。よろしいですか？": true for Yes.
  virtual bool ConfirmRun(QWidget* owner) = 0;
  // Before 元に戻す, in the same box: "選択した図面を変換する前の状態に戻します。よろしいですか？".
  virtual bool ConfirmRestore(QWidget* owner) = 0;
  // Opens a file in the program registered for it, given by its URL (which holds a name that is
  // not UTF-8 as it is); failures are not reported.
  virtual void OpenInRegisteredProgram(const QUrl& file) = 0;
  // An error that ended a run.
  virtual void ShowError(QWidget* owner, const QString& text) = 0;
};

// The real dialogs.
class QtDialogs : public Dialogs {
 public:
  std::optional<QString> ChooseFolderFile(QWidget* owner, const QString& startFolder) override;
  QStringList ChooseDrawings(QWidget* owner, const QString& startFolder) override;
  bool ConfirmRun(QWidget* owner) override;
  bool ConfirmRestore(QWidget* owner) override;
  void OpenInRegisteredProgram(const QUrl& file) override;
  void ShowError(QWidget* owner, const QString& text) override;
};

// The dialogs as QtDialogs shows them, made but not shown.
std::unique_ptr<QFileDialog> MakeSaveDialog1(QWidget* owner, const QString& startFolder);
std::unique_ptr<QFileDialog> MakeOpenDialog1(QWidget* owner, const QString& startFolder);
// The question before a run, or another put in the same box.
std::unique_ptr<QMessageBox> MakeConfirmBox(QWidget* owner, const char* question = kConfirmRunText);

}  // namespace quorrin::gui
