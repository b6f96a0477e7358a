/*
 * Asks the user for folders, drawings and confirmations through modal Qt dialogs. The Make
 * functions only configure a dialog and hand it over unshown; the QtDialogs methods run it and
 * turn the outcome into a plain value. Backing out is an ordinary result: no value, an empty list
 * or false.
 */
#include "gui/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "app/window_design.h"

namespace quorrin::gui {

std::unique_ptr<QFileDialog> MakeSaveDialog1(QWidget* owner, const QString& startFolder) {
  // The dialog has a Qt parent as well as the unique_ptr. Destroying it through the pointer also
  // takes it off the parent's list of children, so the parent does not delete it again.
  auto dialog = std::make_unique<QFileDialog>(owner, QString::fromUtf8(kFolderDialogTitle), startFolder);
  dialog->setObjectName(QStringLiteral("the folder dialog"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile accepts a name that does not exist yet, which the preset blank name relies on.
  dialog->setFileMode(QFileDialog::AnyFile);
  // Only the folder of the name counts; nothing is ever written under it.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  // One full-width space, so that the dialog can be confirmed without typing a name.
  dialog->selectFile(QStringLiteral("　"));
  return dialog;
}

std::unique_ptr<QFileDialog> MakeOpenDialog1(QWidget* owner, const QString& startFolder) {
  auto dialog = std::make_unique<QFileDialog>(owner, QString(), startFolder);
  dialog->setObjectName(QStringLiteral("the open dialog"));
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // ExistingFiles lets several drawings be picked at once.
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilter(QString::fromUtf8(kDrawingFilterName));
  dialog->setDefaultSuffix(QString::fromLatin1(kDrawingExtension));
  return dialog;
}

std::unique_ptr<QMessageBox> MakeConfirmBox(QWidget* owner, const char* question) {
  // NoButton leaves out the standard buttons, so the two added below, with their own labels, are
  // the only ones.
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QString::fromUtf8(kConfirmRunCaption),
                                           QString::fromUtf8(question), QMessageBox::NoButton, owner);
  QPushButton* yes = box->addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
  QPushButton* no = box->addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
  // Enter answers Yes, while Escape or closing the window counts as No.
  box->setDefaultButton(yes);
  box->setEscapeButton(no);
  return box;
}

std::optional<QString> QtDialogs::ChooseFolderFile(QWidget* owner, const QString& startFolder) {
  const auto dialog = MakeSaveDialog1(owner, startFolder);
  // The list is tested before first() is called on it, since first() requires a non-empty list.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return dialog->selectedFiles().first();
}

QStringList QtDialogs::ChooseDrawings(QWidget* owner, const QString& startFolder) {
  const auto dialog = MakeOpenDialog1(owner, startFolder);
  if (dialog->exec() != QDialog::Accepted) return {};
  return dialog->selectedFiles();
}

namespace {

// True when the box was answered Yes.
bool AnsweredYes(QMessageBox& box) {
  // With custom buttons the return value of exec() does not tell which was pressed, so the clicked
  // button's role is read afterwards.
  box.exec();
  QAbstractButton* answer = box.clickedButton();
  return answer != nullptr && box.buttonRole(answer) == QMessageBox::YesRole;
}

}  // namespace

// The temporary box lives until the end of the full expression, so it outlasts the call that runs
// it.
bool QtDialogs::ConfirmRun(QWidget* owner) { return AnsweredYes(*MakeConfirmBox(owner)); }

bool QtDialogs::ConfirmRestore(QWidget* owner) { return AnsweredYes(*MakeConfirmBox(owner, kConfirmRestoreText)); }

void QtDialogs::OpenInRegisteredProgram(const QUrl& file) { QDesktopServices::openUrl(file); }

void QtDialogs::ShowError(QWidget* owner, const QString& text) {
  QMessageBox::critical(owner, QString::fromUtf8(kErrorCaption), text);
}

}  // namespace quorrin::gui
