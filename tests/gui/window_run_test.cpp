// A conversion run started from the window: real drawings converted end to end, the progress
// window and status line, Esc and a close request during the run, and what the window refuses
// while the run waits in its pauses.
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui_fixtures.h"
#include "platform/folder_lock.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

struct RunFolders {
  TempFolder dir;
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  RunFolders() {
    fs::create_directory(in);
    fs::create_directory(out);
  }
  // Each name gets the same bytes, so a test can compare a source with PartFigureDrawing()
  // afterwards to see that it was left alone.
  QString Drawing(const std::string& name) const {
    WriteFileBytes(in / name, PartFigureDrawing());
    return Q(in / name);
  }
};

// A shown window with the named folder chosen as destination.
gui::MainWindow& ShownWithNamedFolder(Window& w, const fs::path& out) {
  gui::MainWindow& f = w.Shown();
  f.namedFolderOption->click();  // as a user chooses it: the others are unchecked
  f.namedFolderBox->setText(Q(out));
  return f;
}

void PostEscKey(QWidget* target, QEvent::Type type) {
  // The event is queued and not sent: it waits until the run processes events in one of its
  // pauses, which lets a test place a key press in the middle of a run before starting it. Qt owns
  // a posted event and deletes it after delivery.
  QCoreApplication::postEvent(target, new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
}

TEST(WindowRun, ConfirmedRunConvertsTheListedDrawings) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.JWW");
  WriteFileBytes(d.in / "e.dxf", "x");
  WriteFileBytes(d.in / "bad.jww", "not a drawing");
  WriteFileBytes(d.out / "a.jww", "what stood there");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({Q(d.in / "e.dxf"), a, b, Q(d.in / "bad.jww")});

  QTest::mouseClick(f.runButton, Qt::LeftButton);

  EXPECT_EQ(w.dialogs.confirmAsked, 1);
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
  EXPECT_EQ(ReadFileBytes(d.out / "a._JWW"), "what stood there");
  EXPECT_TRUE(IsConvertedDrawing(d.out / "b.JWW"));
  EXPECT_FALSE(fs::exists(d.out / "bad.jww"));
  EXPECT_FALSE(fs::exists(d.out / "e.dxf"));
  EXPECT_EQ(ReadFileBytes(d.in / "a.jww"), PartFigureDrawing()) << "the source stays as it was";

  EXPECT_EQ(f.StatusText(), "変換完了(4) 失敗(1)") << "every entry counts, and the one that failed";
  EXPECT_EQ(Lines(f.progress->list), (QStringList{a, b, Q(d.in / "bad.jww"), "　失敗：JWWの図面ではありません"}))
      << "one line per drawing, the reason under the one that failed, kept after the run";
  EXPECT_EQ(f.progress->list->currentRow(), 3);
  EXPECT_TRUE(f.progress->isVisible()) << "left open for the reason to be read";
  EXPECT_EQ(f.drawingList->count(), 4) << "the list stays";
  EXPECT_FALSE(f.Session().converting);
  for (QPushButton* button : {f.browseButton, f.addButton, f.removeButton, f.runButton, f.clearButton}) EXPECT_TRUE(button->isEnabled());
}

// The desktop of the home folder; when it is missing, nothing is converted (the sources are not
// replaced instead) and the status line names the folder.
TEST(WindowRun, DesktopChoiceWritesToTheDesktopOfHomeAndNothingWhenItIsMissing) {
  for (const bool desktopExists : {true, false}) {
    SCOPED_TRACE(desktopExists ? "the desktop exists" : "no desktop folder");
    TempFolder home;
    if (desktopExists) fs::create_directory(home / "Desktop");
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv config("XDG_CONFIG_HOME", (home / "config").string());
    RunFolders d;
    Window w;
    gui::MainWindow& f = w.Shown();
    ASSERT_TRUE(f.desktopOption->isChecked());
    f.drawingList->addItem(d.Drawing("a.jww"));
    QTest::mouseClick(f.runButton, Qt::LeftButton);
    EXPECT_FALSE(f.Session().converting);
    EXPECT_TRUE(f.runButton->isEnabled());
    if (desktopExists) {
      EXPECT_TRUE(IsConvertedDrawing(home / "Desktop" / "a.jww"));
      EXPECT_EQ(f.StatusText(), "変換完了(1)");
      continue;
    }
    EXPECT_EQ(f.StatusText(), "変換しませんでした: デスクトップのフォルダがありません(" + Q(home / "Desktop") + ")");
    EXPECT_EQ(Names(d.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(d.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(f.progress->isVisible());
    EXPECT_EQ(f.progress->list->count(), 0);
  }
}

// The named folder gone, or its text empty: nothing is converted (the sources are not replaced
// instead) and the status line names the folder or says none was given.
TEST(WindowRun, ANamedFolderThatIsGoneOrEmptyConvertsNothingAndSaysSo) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "an empty text" : "a folder that is gone");
    RunFolders d;
    Window w;
    gui::MainWindow& f = ShownWithNamedFolder(w, d.dir / "gone");
    if (empty) f.namedFolderBox->clear();
    f.drawingList->addItem(d.Drawing("a.jww"));
    QTest::mouseClick(f.runButton, Qt::LeftButton);
    EXPECT_FALSE(f.Session().converting);
    EXPECT_EQ(f.StatusText(), empty ? QString("変換しませんでした: 指定フォルダが入力されていません")
                                    : "変換しませんでした: 指定フォルダがありません(" + Q(d.dir / "gone") + ")");
    EXPECT_EQ(Names(d.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(d.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(d.dir / "gone"));
    EXPECT_FALSE(f.progress->isVisible());
  }
}

// A destination whose backup a._JWW holds another drawing: the copy of what the output replaced
// goes beside it, and the progress window says where under the drawing and stays open.
TEST(WindowRun, ABackupPutBesideAnotherIsShownUnderItsDrawing) {
  RunFolders d;
  const QString a = d.Drawing("a.jww");
  WriteFileBytes(d.out / "a.jww", "the drawing that stood there");
  WriteFileBytes(d.out / "a._JWW", "another drawing's backup");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItem(a);
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換完了(1)");
  EXPECT_EQ(Lines(f.progress->list), (QStringList{a, "　バックアップ：a._JWW.2（a._JWW には別の図面があるため上書きしていません）"}));
  EXPECT_TRUE(f.progress->isVisible()) << "left open for the line to be read";
  EXPECT_EQ(ReadFileBytes(d.out / "a._JWW"), "another drawing's backup");
  EXPECT_EQ(ReadFileBytes(d.out / "a._JWW.2"), "the drawing that stood there");
}

TEST(WindowRun, DrawingsNotConvertedAreCountedAndTheirReasonsShown) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), locked = d.Drawing("locked.jww");
  WriteFileBytes(d.in / "cut.jww", PartFigureDrawing().substr(0, 40));
  WriteFileBytes(d.out / "locked.jww", "what stood there");
  MakeReadOnly(d.out / "locked.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({locked, a, Q(d.in / "cut.jww")});
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  MakeWritable(d.out / "locked.jww");

  EXPECT_EQ(f.StatusText(), "変換完了(3) 失敗(2)");
  EXPECT_EQ(Lines(f.progress->list), (QStringList{locked, "　失敗：置き換える図面が読み取り専用のため、置き換えていません", a,
                                                   Q(d.in / "cut.jww"), "　失敗：図面が壊れています(途中で切れているなど)"}));
  EXPECT_TRUE(f.progress->isVisible());
  EXPECT_EQ(ReadFileBytes(d.out / "locked.jww"), "what stood there");
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));

  // Closed by hand it only hides; the next run that fails nothing hides it at its end.
  f.progress->close();
  EXPECT_FALSE(f.progress->isVisible());
  f.drawingList->clear();
  f.drawingList->addItem(a);
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換完了(1)");
  EXPECT_EQ(Lines(f.progress->list), QStringList{a});
  EXPECT_FALSE(f.progress->isVisible());
}

// A drawing with more part figures than one conversion dissolves: converted, with the note under
// it, and the progress window stays for it to be read.
TEST(WindowRun, PartFiguresLeftInADrawingAreNotedUnderIt) {
  RunFolders d;
  WriteFileBytes(d.in / "many.jww", ManyFiguresDrawing(17));
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItem(Q(d.in / "many.jww"));
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換完了(1)") << "converted, not failed";
  EXPECT_EQ(Lines(f.progress->list), (QStringList{Q(d.in / "many.jww"), "　注意：部品図形 2 個は分解していません(1図面に15個まで)"}));
  EXPECT_TRUE(f.progress->isVisible()) << "left open for the note to be read";
  EXPECT_EQ(ReadBack(d.out / "many.jww").inserts, 2u);
}

// Another run holds the destination folder (a thread holding its lock): while the entry waits the
// window processes its events (a timer of its fires) and says that it waits; a close request or
// Esc stops the run at once, the entry waiting not converted.
TEST(WindowRun, WhileAnEntryWaitsForAFolderTheWindowAnswersAndCanStopTheRun) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({a, b});
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "a close request" : "Esc held");
    std::atomic<int> otherRun{0};  // 1 holding, 2 told to let go
    std::thread holder([&] {
      FolderLock lock;
      if (!lock.Acquire(d.out, std::chrono::milliseconds(0))) return;
      otherRun = 1;
      while (otherRun == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (otherRun == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int ticksWhileWaiting = 0;
    bool closedDuringRun = true;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!f.StatusText().startsWith("待機中(1/2) ") || ++ticksWhileWaiting != 5) return;
      if (close) closedDuringRun = f.close();
      else PostEscKey(f.drawingList, QEvent::KeyPress);
    });
    timer.start(5);
    const auto started = std::chrono::steady_clock::now();
    QTest::mouseClick(f.runButton, Qt::LeftButton);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    timer.stop();
    otherRun = 2;
    holder.join();
    if (!close) {
      PostEscKey(f.drawingList, QEvent::KeyRelease);
      QCoreApplication::processEvents();
    }

    EXPECT_GE(ticksWhileWaiting, 5) << "the window's events were processed during the wait";
    EXPECT_LT(seconds, 20.0) << "ended long before the wait of a minute ran out";
    if (close) {
      EXPECT_FALSE(closedDuringRun) << "a close during the run only stops it";
    }
    EXPECT_EQ(f.StatusText(), "変換を中断しました(ESC)");
    EXPECT_EQ(Lines(f.progress->list), (QStringList{a, "　失敗：フォルダを別のQuorrinの処理が使用中のため、置き換えていません"}));
    EXPECT_TRUE(f.progress->isVisible());
    EXPECT_TRUE(Names(d.out).empty()) << "nothing written";
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Session().converting);
  }
}

// What the window shows and allows in the pause after the first drawing is shown.
struct DuringRun {
  // The fields start out as the opposite of what the test expects. If the callback does not run,
  // the checks fail instead of passing on untouched values.
  bool progressVisible = false;
  QStringList progressLines;
  int progressRow = -1;
  std::vector<bool> buttonsEnabled;
  bool dropAccepted = true;
  bool secondRunStarted = true;
  QStringList listAfterCommands;
};

TEST(WindowRun, WhileARunWaitsTheListCannotChangeAndNoSecondRunStarts) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww"), extra = d.Drawing("c.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({a, b});
  f.drawingList->item(0)->setSelected(true);
  w.dialogs.drawingsAnswer = {extra};

  DuringRun seen;
  WhenEventsAreProcessed(&f, [&] {
    seen.progressVisible = f.progress->isVisible();
    seen.progressLines = Lines(f.progress->list);
    seen.progressRow = f.progress->list->currentRow();
    for (QPushButton* button : {f.browseButton, f.addButton, f.removeButton, f.runButton, f.closeButton, f.clearButton})
      seen.buttonsEnabled.push_back(button->isEnabled());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(extra)});
    QDragEnterEvent enter(QPoint(100, 150), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&f, &enter);
    seen.dropAccepted = enter.isAccepted();
    f.FilesDropped({extra});
    f.Session().AddClicked();
    f.Session().RemoveClicked();
    f.Session().ClearClicked();
    f.Session().RunClicked();
    seen.secondRunStarted = f.Session().RunConversion();
    seen.listAfterCommands = Lines(f.drawingList);
  });
  QTest::mouseClick(f.runButton, Qt::LeftButton);

  EXPECT_TRUE(seen.progressVisible);
  EXPECT_EQ(seen.progressLines, QStringList{a});
  EXPECT_EQ(seen.progressRow, 0) << "the line just shown is selected";
  EXPECT_EQ(seen.buttonsEnabled, (std::vector<bool>{false, false, false, false, true, false})) << "only 閉じる stays";
  EXPECT_FALSE(seen.dropAccepted);
  EXPECT_FALSE(seen.secondRunStarted);
  EXPECT_EQ(seen.listAfterCommands, (QStringList{a, b}));
  EXPECT_EQ(w.dialogs.confirmAsked, 1);
  EXPECT_TRUE(w.dialogs.drawingsStarts.isEmpty()) << "the open dialog was not shown";
  EXPECT_EQ(Lines(f.progress->list), (QStringList{a, b})) << "one run, each drawing once";
  EXPECT_TRUE(IsConvertedDrawing(d.out / "b.jww"));
  EXPECT_FALSE(fs::exists(d.out / "c.jww"));
  EXPECT_EQ(f.StatusText(), "変換完了(2)");
}

TEST(WindowRun, EscHeldWhenTheNextEntryStartsStopsTheRun) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww"), c = d.Drawing("c.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({a, b, c});
  // Delivered in the pause after a.jww is shown, and still down when b.jww is about to start.
  PostEscKey(f.drawingList, QEvent::KeyPress);
  QTest::mouseClick(f.runButton, Qt::LeftButton);

  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww")) << "the file under way is finished";
  EXPECT_FALSE(fs::exists(d.out / "b.jww"));
  EXPECT_FALSE(fs::exists(d.out / "c.jww"));
  EXPECT_EQ(f.StatusText(), "変換を中断しました(ESC)");
  EXPECT_EQ(Lines(f.progress->list), QStringList{a});
  EXPECT_FALSE(f.progress->isVisible());
  EXPECT_FALSE(f.Session().converting);
}

TEST(WindowRun, AStoppedRunKeepsItsTextAndTheFailuresBeforeTheStopInView) {
  RunFolders d;
  WriteFileBytes(d.in / "bad.jww", "not a drawing");
  const QString bad = Q(d.in / "bad.jww"), a = d.Drawing("a.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({bad, a});
  // Delivered in the pause after bad.jww is shown, and still down when a.jww is about to start.
  PostEscKey(f.drawingList, QEvent::KeyPress);
  QTest::mouseClick(f.runButton, Qt::LeftButton);

  EXPECT_EQ(f.StatusText(), "変換を中断しました(ESC)");
  EXPECT_EQ(Lines(f.progress->list), (QStringList{bad, "　失敗：JWWの図面ではありません"}));
  EXPECT_TRUE(f.progress->isVisible()) << "the failure before the stop stays in view";
  EXPECT_FALSE(fs::exists(d.out / "a.jww"));
  PostEscKey(f.drawingList, QEvent::KeyRelease);
  QCoreApplication::processEvents();
}

TEST(WindowRun, EscPressedAndReleasedDuringAFileIsNotSeen) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({a, b});
  PostEscKey(f.drawingList, QEvent::KeyPress);
  PostEscKey(f.drawingList, QEvent::KeyRelease);
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_TRUE(IsConvertedDrawing(d.out / "b.jww"));
  EXPECT_EQ(f.StatusText(), "変換完了(2)");

  // A new run clears the stop of an earlier one.
  PostEscKey(f.progress, QEvent::KeyPress);
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換を中断しました(ESC)") << "Esc seen in the progress window too";
  PostEscKey(f.progress, QEvent::KeyRelease);
  QCoreApplication::processEvents();
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換完了(2)");
}

TEST(WindowRun, CloseDuringARunStopsItAndASecondCloseAfterwardsCloses) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww");
  Window w;
  gui::MainWindow& f = ShownWithNamedFolder(w, d.out);
  f.drawingList->addItems({a, b});
  bool closedDuringRun = true;
  WhenEventsAreProcessed(&f, [&] { closedDuringRun = f.close(); });
  QTest::mouseClick(f.runButton, Qt::LeftButton);

  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(f.isVisible()) << "the window stays";
  EXPECT_FALSE(f.Session().Closed());
  EXPECT_FALSE(fs::exists(w.settings)) << "nothing saved yet";
  EXPECT_TRUE(IsConvertedDrawing(d.out / "a.jww"));
  EXPECT_FALSE(fs::exists(d.out / "b.jww"));
  EXPECT_EQ(f.StatusText(), "変換を中断しました(ESC)");

  QTest::mouseClick(f.closeButton, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.Session().Closed());
  EXPECT_EQ(LoadSettings(w.settings, "").namedFolder, d.out.string()) << "the settings are written at the close";
  EXPECT_EQ(f.drawingList->count(), 0);
}

// 元に戻す in the list's menu: the drawings converted in place and selected are put back after the
// question, as a run shows its drawings; one edited since stays, with its reason.
TEST(WindowRun, RestoreFromTheListsMenuPutsTheSelectedDrawingsBack) {
  RunFolders d;
  const QString a = d.Drawing("a.jww"), b = d.Drawing("b.jww");
  Window w;
  gui::MainWindow& f = w.Shown();
  f.sourceFolderOption->click();  // 元ファイルのフォルダ: converted in place
  f.drawingList->addItems({a, b});
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  ASSERT_EQ(f.StatusText(), "変換完了(2)");
  WriteFileBytes(d.in / "b.jww", PartFigureDrawing(600, 9));  // edited since

  f.drawingList->selectAll();
  QAction* restore = f.drawingList->actions().at(1);
  restore->trigger();

  EXPECT_EQ(w.dialogs.restoreAsked, 1);
  EXPECT_EQ(w.dialogs.confirmAsked, 1) << "the run's question was asked for the run only";
  EXPECT_TRUE(ReadFileBytes(d.in / "a.jww") == PartFigureDrawing());
  EXPECT_FALSE(fs::exists(d.in / "a._JWW"));
  EXPECT_TRUE(ReadFileBytes(d.in / "b.jww") == PartFigureDrawing(600, 9));
  EXPECT_TRUE(fs::exists(d.in / "b._JWW"));
  EXPECT_EQ(f.StatusText(), "元に戻しました(1) 失敗(1)");
  EXPECT_EQ(Lines(f.progress->list), (QStringList{a, b, "　失敗：変換した後に図面が変更されているため、元に戻していません"}));
  EXPECT_TRUE(f.progress->isVisible());
  EXPECT_TRUE(f.runButton->isEnabled());
}

}  // namespace
}  // namespace quorrin::test
