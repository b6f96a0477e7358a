// The source list and the commands around it: dropping files, the open dialog, removing and
// clearing, the folder choice, the destination options, opening a listed drawing, and the
// convert button with an empty list.
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include "gui_fixtures.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

// Writes small files into a temporary folder and hands back their paths. The default bytes serve
// tests that only list or open a file; tests that run a conversion pass PartFigureDrawing()
// instead.
struct Files {
  TempFolder dir;
  fs::path Make(const std::string& name, const std::string& bytes = "JwwData.") const {
    WriteFileBytes(dir / name, bytes);
    return dir / name;
  }
};

// Sends the window what a file manager sends when files are dropped on it.
bool Drop(gui::MainWindow& form, const QList<QUrl>& urls) {
  // Both events only point to this object, so it has to outlive them; sendEvent handles each one
  // before it returns, which makes a local enough.
  QMimeData mime;
  mime.setUrls(urls);
  QDragEnterEvent enter(QPoint(100, 150), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  // A window that refuses the drag gets no drop, as on a real desktop. A result of true says only
  // that the drag was accepted, not that a file was listed.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(100, 150), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  return true;
}

TEST(SourceList, DropAddsExistingJwwFilesInOrderAndIgnoresTheRest) {
  Files files;
  // The upper-case extension checks that .JWW counts as .jww.
  const fs::path x = files.Make("x.JWW"), y = files.Make("図面.jww"), dxf = files.Make("e.dxf");
  fs::create_directory(files.dir / "folder");
  // A folder with a drawing's extension: the name alone must not be enough to get it listed.
  fs::create_directory(files.dir / "folder.jww");
  Window w;
  gui::MainWindow& f = w.Shown();
  f.drawingList->addItem("earlier.jww");
  // Of seven URLs only y and x remain, in the order dropped and after the entry already there. The
  // others are a folder, another extension, a folder named .jww, a missing file and a URL that is
  // not local.
  ASSERT_TRUE(Drop(f, {QUrl::fromLocalFile(Q(files.dir / "folder")), QUrl::fromLocalFile(Q(dxf)), QUrl::fromLocalFile(Q(y)),
                       QUrl::fromLocalFile(Q(files.dir / "folder.jww")), QUrl::fromLocalFile(Q(files.dir / "gone.jww")),
                       QUrl(QStringLiteral("http://localhost/remote.jww")), QUrl::fromLocalFile(Q(x))}));
  EXPECT_EQ(Lines(f.drawingList), (QStringList{"earlier.jww", Q(y), Q(x)}));

  ASSERT_TRUE(Drop(f, {QUrl::fromLocalFile(Q(x))}));
  EXPECT_EQ(Lines(f.drawingList), (QStringList{"earlier.jww", Q(y), Q(x), Q(x)})) << "a file dropped twice is listed twice";
}

// A file manager names a file by its bytes in the URL it drops: a name that is not UTF-8 (code
// page 932, from a disk written by Windows) is listed as that file, shown in Japanese.
TEST(SourceList, ADroppedNameThatIsNotUtf8IsListedAsItsFile) {
  Files files;
  const std::string cp932Name = "\x90\x7d\x96\xca.jww";  // 図面.jww in code page 932
  const fs::path drawing = files.Make(cp932Name, PartFigureDrawing());
  Window w;
  gui::MainWindow& f = w.Shown();
  // Encoded from the raw bytes, so the name becomes %90%7D%96%CA.jww; the slashes are exempted to
  // stay separators. Going through a QString first could lose bytes that are not valid UTF-8.
  const QByteArray url = "file://" + QByteArray::fromStdString(drawing.string()).toPercentEncoding("/");
  ASSERT_TRUE(Drop(f, {QUrl::fromEncoded(url)}));
  EXPECT_EQ(Lines(f.drawingList), QStringList{Q(files.dir.path()) + "/図面.jww"});

  // A double click opens that very file: its URL holds the name's bytes.
  f.drawingList->setCurrentRow(0);
  // Calls the handler directly instead of sending mouse events; it works on the current row, which
  // is why that is set just before.
  f.Session().DrawingDoubleClicked();
  EXPECT_EQ(w.dialogs.openedUrls, QList<QUrl>{QUrl::fromEncoded(url)});

  // Converted under its own name, into its own folder.
  f.sourceFolderOption->click();
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換完了(1)");
  EXPECT_TRUE(IsConvertedDrawing(drawing));
  // With the source folder as destination the result takes the drawing's own name, so the original
  // bytes are looked for in the ._JWW copy.
  EXPECT_TRUE(ReadFileBytes(files.dir / "\x90\x7d\x96\xca._JWW") == PartFigureDrawing()) << "copied aside first";
}

TEST(SourceList, OpenDialogAppendsTheChosenFilesAndRemembersTheirFolder) {
  Window w;
  gui::MainWindow& f = w.Shown();
  EXPECT_EQ(w.dialogs.drawingsStarts, QStringList{}) << "not shown before the button";
  f.drawingList->addItem("/a/first.jww");

  // The answer has to be in place before the click, since the click runs the whole command before
  // it returns.
  w.dialogs.drawingsAnswer = {"/drawings/b.jww", "/drawings/a.txt", "/drawings/c.jww"};
  QTest::mouseClick(f.addButton, Qt::LeftButton);
  EXPECT_EQ(Lines(f.drawingList), (QStringList{"/a/first.jww", "/drawings/b.jww", "/drawings/a.txt", "/drawings/c.jww"}))
      << "no duplicate or extension check: the run skips what is not a drawing";

  w.dialogs.drawingsAnswer = {};  // cancelled
  QTest::mouseClick(f.addButton, Qt::LeftButton);
  EXPECT_EQ(f.drawingList->count(), 4);
  // The start folder is recorded for the cancelled call too, hence two entries for two clicks.
  EXPECT_EQ(w.dialogs.drawingsStarts, (QStringList{QString::fromStdString(w.exeFolder), "/drawings/"}))
      << "first the program's folder (no settings file), then the folder last chosen";
  EXPECT_EQ(f.Session().CurrentSettings().openFolder, "/drawings/");
}

TEST(SourceList, RemoveTakesExactlyTheSelectedEntriesAndClearEmptiesTheList) {
  Window w;
  gui::MainWindow& f = w.Shown();
  f.drawingList->addItems({"a", "b", "c", "d", "e"});
  // Rows 1 and 2 are neighbours and 4 is the last. Removing by ascending row number would go wrong
  // here: once b is gone, c has moved up to row 1.
  for (int row : {1, 2, 4}) f.drawingList->item(row)->setSelected(true);
  QTest::mouseClick(f.removeButton, Qt::LeftButton);
  EXPECT_EQ(Lines(f.drawingList), (QStringList{"a", "d"}));

  QTest::mouseClick(f.removeButton, Qt::LeftButton);
  EXPECT_EQ(Lines(f.drawingList), (QStringList{"a", "d"})) << "nothing selected, nothing removed";

  QTest::mouseClick(f.clearButton, Qt::LeftButton);
  EXPECT_EQ(f.drawingList->count(), 0);
  QTest::mouseClick(f.removeButton, Qt::LeftButton);
  EXPECT_EQ(f.drawingList->count(), 0);
}

TEST(SourceList, ConvertWithAnEmptyListAsksForFilesAndFocusesAdd) {
  Window w;
  gui::MainWindow& f = w.Shown();
  // The focus starts on another button, so finding it on addButton afterwards proves that the
  // command moved it.
  f.runButton->setFocus();
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(f.StatusText(), "変換するファイルを指定して下さい");
  EXPECT_EQ(f.focusWidget(), f.addButton);
  EXPECT_EQ(w.dialogs.confirmAsked, 0) << "no question";
  EXPECT_FALSE(f.progress->isVisible());
  EXPECT_FALSE(f.Session().converting);
}

TEST(SourceList, ConvertAnsweredNoChangesNothing) {
  Files files;
  const fs::path a = files.Make("a.jww", PartFigureDrawing());
  Window w;
  gui::MainWindow& f = w.Shown();
  // With this option a run would overwrite a.jww and leave a._JWW beside it, so the checks below
  // would notice one that started despite the answer.
  f.sourceFolderOption->click();
  f.drawingList->addItem(Q(a));
  w.dialogs.confirmAnswer = false;
  QTest::mouseClick(f.runButton, Qt::LeftButton);
  EXPECT_EQ(w.dialogs.confirmAsked, 1);
  EXPECT_EQ(ReadFileBytes(a), PartFigureDrawing()) << "not converted";
  EXPECT_FALSE(fs::exists(files.dir / "a._JWW"));
  EXPECT_TRUE(f.StatusText().isEmpty());
}

TEST(DestinationChoice, BrowseSetsTheFolderOfTheChosenNameAndKeepsTheOption) {
  Files files;
  fs::create_directory(files.dir / "out");
  Window w;
  gui::MainWindow& f = w.Shown();
  f.documentsOption->click();

  // The dialog returns a path whose last part is only a placeholder: out/anything must give out/,
  // with the slash at the end.
  w.dialogs.folderAnswer = Q(files.dir / "out" / "anything");
  QTest::mouseClick(f.browseButton, Qt::LeftButton);
  EXPECT_EQ(f.namedFolderBox->text(), Q(files.dir / "out") + "/");
  EXPECT_TRUE(f.documentsOption->isChecked()) << "choosing a folder does not choose the named-folder option";
  EXPECT_FALSE(f.namedFolderOption->isChecked());

  w.dialogs.folderAnswer.reset();  // cancelled
  QTest::mouseClick(f.browseButton, Qt::LeftButton);
  EXPECT_EQ(f.namedFolderBox->text(), Q(files.dir / "out") + "/");

  f.namedFolderBox->setText(Q(files.dir / "missing"));
  QTest::mouseClick(f.browseButton, Qt::LeftButton);
  // Three clicks, three starts: the box was empty, then held out/, then named a folder that does
  // not exist.
  EXPECT_EQ(w.dialogs.folderStarts, (QStringList{QString::fromStdString(w.exeFolder), Q(files.dir / "out") + "/",
                                                 QString::fromStdString(w.exeFolder)}))
      << "the named folder when it exists, else the program's folder";
}

TEST(DestinationChoice, OptionsAreExclusiveAndAClickNeverUnchecksOne) {
  Window w;
  gui::MainWindow& f = w.Shown();
  // One digit for each option, in the order desktop, documents, source folder, named folder; 0010
  // means that only the source folder is checked.
  const auto checked = [&f] {
    return QString("%1%2%3%4")
        .arg(f.desktopOption->isChecked())
        .arg(f.documentsOption->isChecked())
        .arg(f.sourceFolderOption->isChecked())
        .arg(f.namedFolderOption->isChecked());
  };
  QTest::mouseClick(f.sourceFolderOption, Qt::LeftButton);
  EXPECT_EQ(checked(), "0010");
  QTest::mouseClick(f.sourceFolderOption, Qt::LeftButton);
  EXPECT_EQ(checked(), "0010");
  f.namedFolderOption->setFocus();
  // The space bar must switch the options just as a mouse click does.
  QTest::keyClick(f.namedFolderOption, Qt::Key_Space);
  EXPECT_EQ(checked(), "0001");
  // Qt ignores setChecked(false) on the checked button of an exclusive group, so 0000 can be
  // reached only while the options are not made exclusive by Qt's own means.
  f.namedFolderOption->setChecked(false);  // as the settings file may leave them
  EXPECT_EQ(checked(), "0000");
  QTest::mouseClick(f.desktopOption, Qt::LeftButton);
  EXPECT_EQ(checked(), "1000");
}

TEST(SourceList, DoubleClickOpensAListedDrawingThatStillExists) {
  Files files;
  const fs::path a = files.Make("a.jww"), gone = files.Make("gone.jww"), txt = files.Make("notes.txt");
  fs::remove(gone);
  Window w;
  gui::MainWindow& f = w.Shown();
  f.drawingList->addItems({Q(a), Q(gone), Q(txt)});
  f.drawingList->doItemsLayout();
  for (int row = 0; row < 3; ++row) {
    const QRect line = f.drawingList->visualItemRect(f.drawingList->item(row));
    // Sent to the viewport, because it receives the list's mouse events and visualItemRect is
    // given in its coordinates. A single click comes first, as it does when a user double-clicks.
    QTest::mouseClick(f.drawingList->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(f.drawingList->viewport(), Qt::LeftButton, {}, line.center());
  }
  EXPECT_EQ(w.dialogs.opened, QStringList{Q(a)}) << "a deleted file and a file of another kind are not opened";
}

}  // namespace
}  // namespace quorrin::test
