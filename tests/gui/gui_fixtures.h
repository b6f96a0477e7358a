// Fixtures for the window tests: dialogs answered by the test, a shown main window with a
// settings file of its own, and small readers of what the window shows.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/progress_window.h"
#include "jww_test_util.h"
#include "run_fixtures.h"

namespace quorrin::test {

class FakeDialogs : public gui::Dialogs {
 public:
  std::optional<QString> folderAnswer;
  QStringList folderStarts;  // the start folder of each time the save dialog was shown
  QStringList drawingsAnswer;
  QStringList drawingsStarts;
  bool confirmAnswer = true;
  int confirmAsked = 0;
  bool restoreAnswer = true;
  int restoreAsked = 0;
  QStringList opened;
  QList<QUrl> openedUrls;
  QStringList errors;

  std::optional<QString> ChooseFolderFile(QWidget*, const QString& start) override {
    folderStarts << start;
    return folderAnswer;
  }
  QStringList ChooseDrawings(QWidget*, const QString& start) override {
    drawingsStarts << start;
    return drawingsAnswer;
  }
  bool ConfirmRun(QWidget*) override {
    ++confirmAsked;
    return confirmAnswer;
  }
  bool ConfirmRestore(QWidget*) override {
    ++restoreAsked;
    return restoreAnswer;
  }
  void OpenInRegisteredProgram(const QUrl& file) override {
    opened << file.toLocalFile();
    openedUrls << file;
  }
  void ShowError(QWidget*, const QString& text) override { errors << text; }
};

inline QStringList Lines(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines;
}

inline QString Q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A main window as the program starts it, with its settings file in a folder of the test's.
struct Window {
  TempFolder dir;
  std::filesystem::path settings = dir / "quorrin.dat";
  std::string exeFolder = (dir / "bin").string() + "/";
  FakeDialogs dialogs;
  std::unique_ptr<gui::MainWindow> form;

  Window() { Make(); }
  // Started with these arguments: UTF-8 texts, or names as the system spells them (bytes).
  explicit Window(const QStringList& commandLine) { Make(Names(commandLine)); }
  explicit Window(std::vector<std::string> commandLine) { Make(std::move(commandLine)); }

  void Make(std::vector<std::string> commandLine = {}) {
    form.reset();
    gui::MainWindowSetup setup{settings, exeFolder, std::move(commandLine), &dialogs};
    form = std::make_unique<gui::MainWindow>(setup);
  }
  static std::vector<std::string> Names(const QStringList& texts) {
    std::vector<std::string> names;
    for (const QString& text : texts) names.push_back(text.toStdString());
    return names;
  }
  // Shows the window as the program does without arguments: FirstShown runs.
  gui::MainWindow& Shown() {
    form->show();
    return *form;
  }
};

// Runs `action` the first time the window processes its events: inside a run, that is in the
// pause after the first drawing is shown.
inline void WhenEventsAreProcessed(QObject* context, std::function<void()> action) {
  QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

}  // namespace quorrin::test
