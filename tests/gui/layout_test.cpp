// What the two windows look like: captions, places and sizes of the controls, colours, fonts,
// and the dialogs as they are made.
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStatusBar>

#include "app/entry_failure.h"
#include "app/run_texts.h"
#include "gui/gui_font.h"
#include "gui_fixtures.h"

namespace quorrin::test {
namespace {

// Tries button, group box and label in turn, since each keeps its caption behind a different
// getter; radio and push buttons both pass the first cast. For any other widget, such as the line
// edit or the list, it returns a null QString, which == treats as equal to the empty captions in
// the table below.
QString Caption(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  return {};
}

// Each control is looked up by object name, so a renamed control fails here just as a moved one
// does. The window has to be shown first: a child's isVisible() is true only once its parents are
// on show.
TEST(MainWindowLayout, ControlsStandWhereTheFormPutsThem) {
  Window w;
  gui::MainWindow& f = w.Shown();
  struct Place {
    const char* name;
    QWidget* parent;
    QRect rect;  // width and height 0: sized to the caption
    const char* caption;
  };
  // Positions count from the parent in the same row, not from the window. Neighbours may share a
  // pixel column: namedFolderBox covers x 120 to 392 and browseButton starts at 392.
  const Place places[] = {
      {"destinationGroup", &f, {0, 0, 433, 65}, "保存先(&S)"},
      {"desktopOption", f.destinationGroup, {8, 16, 0, 0}, "デスクトップ"},
      {"documentsOption", f.destinationGroup, {120, 16, 0, 0}, "マイドキュメント"},
      {"sourceFolderOption", f.destinationGroup, {256, 16, 0, 0}, "元ファイルのフォルダ"},
      {"namedFolderOption", f.destinationGroup, {8, 40, 0, 0}, "指定フォルダ"},
      {"namedFolderBox", f.destinationGroup, {120, 36, 273, 21}, ""},
      {"browseButton", f.destinationGroup, {392, 36, 35, 22}, "参照"},
      {"listTitle", &f, {8, 72, 0, 0}, "変換元ファイル一覧"},
      {"drawingList", &f, {0, 88, 393, 161}, ""},
      {"addButton", &f, {392, 88, 43, 25}, "追加"},
      {"removeButton", &f, {392, 120, 43, 25}, "削除"},
      {"clearButton", &f, {392, 152, 43, 25}, "全消"},
      {"runButton", &f, {144, 248, 145, 33}, "変換(&R)"},
      {"closeButton", &f, {344, 252, 91, 25}, "閉じる(&X)"},
      {"statusBar", &f, {0, 281, 436, 19}, ""},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    // findChild searches the whole tree below the window, so it also finds controls inside the
    // group; the direct parent needs the check of its own that follows.
    const auto* control = f.findChild<QWidget*>(QString::fromLatin1(p.name));
    // An ASSERT, because the lines after it dereference the pointer. It ends the whole test, so
    // later rows are not looked at.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), p.parent);
    EXPECT_EQ(control->pos(), p.rect.topLeft());
    // The size of a control fitted to its caption depends on the installed font, so those rows
    // only require that it lies inside the parent. geometry() and the parent's rect() share the
    // parent's coordinates.
    if (p.rect.width() > 0) EXPECT_EQ(control->size(), p.rect.size());
    else EXPECT_TRUE(p.parent->rect().contains(control->geometry())) << "the caption fits inside its parent";
    EXPECT_EQ(Caption(control), QString::fromUtf8(p.caption));
    EXPECT_TRUE(control->isVisible());
  }
  EXPECT_EQ(f.drawingList->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(f.desktopOption->isChecked());
  EXPECT_FALSE(f.documentsOption->isChecked() || f.sourceFolderOption->isChecked() || f.namedFolderOption->isChecked());
  EXPECT_TRUE(f.namedFolderBox->text().isEmpty());
  EXPECT_FALSE(f.namedFolderBox->isReadOnly());
}

TEST(MainWindowLayout, WindowFontsAndColours) {
  Window w;
  gui::MainWindow& f = w.Shown();
  EXPECT_EQ(f.objectName(), "mainWindow");
  EXPECT_EQ(f.windowTitle(), "Quorrin Ver.1.00");
  EXPECT_EQ(f.size(), QSize(436, 300));
  EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "a fixed border";
  EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(f.pos(), QPoint(192, 107)) << "first place, without a settings file";

  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(192, 220, 192));
  // A palette colour alone does not paint a widget's background; with autoFillBackground Qt fills
  // it with the Window colour before the widget paints itself.
  EXPECT_TRUE(f.autoFillBackground());
  EXPECT_EQ(f.statusBar->palette().color(QPalette::Window), QColor(145, 193, 145));
  EXPECT_TRUE(f.statusBar->autoFillBackground());

  // The set-up installs a Japanese Gothic face; without one the captions would be boxes.
  const QString family = gui::GuiFontFamily();
  ASSERT_FALSE(family.isEmpty()) << "none of " << gui::GothicFamilies().join(", ").toStdString() << " is installed";
  EXPECT_EQ(f.font().family(), family);
  // Sizes in pixels do not pass through the screen's DPI as point sizes do, so the text stays in
  // step with a layout given in pixels.
  EXPECT_EQ(f.font().pixelSize(), 13);
  EXPECT_EQ(f.drawingList->font().pixelSize(), 13);
  EXPECT_EQ(f.browseButton->font().pixelSize(), 11);
  EXPECT_EQ(f.runButton->font().pixelSize(), 16);
  EXPECT_EQ(f.runButton->font().family(), family);
}

TEST(MainWindowLayout, ListLinesAreThirteenPixelsHigh) {
  Window w;
  gui::MainWindow& f = w.Shown();
  f.drawingList->addItems({"a.jww", "b.jww"});
  f.progress->AddLine("a.jww");
  // Item views put off their layout, so it is forced here before any rectangle is read.
  f.drawingList->doItemsLayout();
  f.progress->list->doItemsLayout();
  // The distance between two tops includes any spacing between the rows, which the height of one
  // row would miss.
  EXPECT_EQ(f.drawingList->visualItemRect(f.drawingList->item(1)).top() - f.drawingList->visualItemRect(f.drawingList->item(0)).top(), 13);
  EXPECT_EQ(f.progress->list->visualItemRect(f.progress->list->item(0)).height(), 13);
}

TEST(ProgressWindowLayout, CaptionSizeAndColours) {
  Window w;
  gui::MainWindow& f = w.Shown();
  gui::ProgressWindow& p = *f.progress;
  EXPECT_EQ(p.objectName(), "progressWindow");
  EXPECT_EQ(p.windowTitle(), "変換処理");
  EXPECT_FALSE(p.isVisible()) << "shown only during a run";
  EXPECT_TRUE(p.isWindow());
  EXPECT_EQ(p.pos(), QPoint(194, 107));
  EXPECT_EQ(p.OuterSize(), QSize(416, 219));
  EXPECT_EQ(p.palette().color(QPalette::Window), QColor(192, 220, 192));
  EXPECT_EQ(p.list->palette().color(QPalette::Base), QColor(192, 220, 192));
  EXPECT_EQ(p.statusBar->palette().color(QPalette::Window), QColor(145, 193, 145));
  EXPECT_EQ(p.font().pixelSize(), 13);

  // The checks above hold while the window is still hidden. The frame and the sizes of the
  // children are settled by showing it, so the geometry is measured after this.
  p.show();
  EXPECT_EQ(p.frameGeometry().size(), QSize(416, 219)) << "the outer size, frame included";
  EXPECT_EQ(p.list->width(), p.width()) << "the list fills the window";
  EXPECT_EQ(p.list->height() + p.statusBar->height(), p.height());
  p.close();
  EXPECT_FALSE(p.isVisible());
  EXPECT_TRUE(f.isVisible()) << "closing the progress window only hides it";
}

// At the size the settings give the progress window, every line can be read whole: one longer
// than the list is wide goes on under itself, 13 pixels a line of text, and nothing is hidden
// sideways. A wider window takes the same line in fewer lines.
TEST(ProgressWindowLayout, EveryLineReadsWholeAtTheWindowsSize) {
  Window w;
  gui::MainWindow& f = w.Shown();
  gui::ProgressWindow& p = *f.progress;
  p.show();
  ASSERT_EQ(p.frameGeometry().size(), QSize(416, 219)) << "the size from the settings";
  // The path holds no space, so wrapping it cannot rely on gaps between words.
  const QString path = "/home/user/図面/令和6年度/工事/第2工区/詳細図/道路改良工事_一般平面図_その1.jww";
  const QStringList lines = {"a.jww", path, "　注意：部品図形 2 個は分解していません(1図面に15個まで)",
                             "　失敗：置き換える先のリンクの行き先がない(または循環している)ため、置き換えていません"};
  for (const QString& line : lines) p.AddLine(line);
  QListWidget* list = p.list;
  list->doItemsLayout();
  // Lets pending resize and layout events run, so that the rectangles and the scroll bar's range
  // are final when they are read.
  QCoreApplication::processEvents();

  // Run once for each window width. It captures by reference and reads the viewport's width anew
  // on each call, so the same rules are applied to the new width.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    // The viewport is the area left for the rows, without the list's frame or a visible scroll
    // bar.
    const int room = list->viewport()->width();
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
      SCOPED_TRACE(lines[i].toStdString());
      const QRect r = list->visualItemRect(list->item(i));
      EXPECT_GE(r.left(), 0);
      EXPECT_LE(r.right(), room) << "within the list's width";
      EXPECT_EQ(r.height() % 13, 0) << "whole lines of 13 pixels";
      // However it is broken, the text needs at least this many lines of the list's width.
      const int needed = (metrics.horizontalAdvance(lines[i]) + room - 1) / room;
      // needed is rounded up: in a room of 400 pixels, a text of 401 gives (401 + 399) / 400 = 2
      // lines, so at least 26 pixels. It is a lower bound because a break can leave part of a line
      // empty.
      EXPECT_GE(r.height(), 13 * needed);
    }
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "nothing to scroll to sideways";
    EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 13) << "a short line stays one line";
  };
  check("at 416 pixels");
  // Row 3 is the last of the lines added. The rectangle is a copy taken at the narrow width, and
  // the pixel count below relies on it, so it must be read before the window is widened.
  const QRect reason = list->visualItemRect(list->item(3));
  EXPECT_GT(reason.height(), 13) << "the reason does not fit on one line of 416 pixels, and is wrapped";
  EXPECT_EQ(p.frameGeometry().size(), QSize(416, 219)) << "the window keeps its size";

  // The reason's second line is drawn: dark text on the list's green, in the band under its first
  // (the last line of the list: nothing else could be drawn there).
  list->setCurrentRow(0);
  // The picture is of the viewport, whose coordinates visualItemRect also uses, so the rectangle
  // can index the pixels directly.
  const QImage drawn = list->viewport()->grab().toImage();
  // The list's green (192, 220, 192) has a qGray of 206, well above the limit of 128, so plain
  // background is not counted.
  int inked = 0;
  // The band is the second 13-pixel line: with top at 91 it takes rows 104 to 116. Both loops are
  // clamped to the picture, as pixel() must not be asked for a point outside it.
  for (int y = reason.top() + 13; y < std::min(reason.top() + 26, drawn.height()); ++y)
    for (int x = std::max(0, reason.left()); x < std::min(reason.right() + 1, drawn.width()); ++x)
      inked += qGray(drawn.pixel(x, y)) < 128;  // the text's dark pixels
  EXPECT_GT(inked, 10) << "the wrapped part of the reason is painted";

  p.resize(p.width() + 600, p.height());
  // The list has to receive its new size before the layout is redone, or the lines would be broken
  // for the old width.
  QCoreApplication::processEvents();
  list->doItemsLayout();
  check("wider");
  EXPECT_EQ(list->visualItemRect(list->item(3)).height(), 13) << "room enough: one line again";
  p.close();
}

// Every cause of a drawing not converted is shown under it in its own words, whole at the window's
// size, and no two causes read alike.
TEST(ProgressWindowLayout, EachFailureCauseReadsWholeInWordsOfItsOwn) {
  Window w;
  gui::MainWindow& f = w.Shown();
  gui::ProgressWindow& p = *f.progress;
  p.show();
  QStringList lines;
  // Takes the values from 1 up to kFailureCount - 1 and leaves out 0. A cause that raises the
  // count is covered without a change here.
  for (std::size_t i = 1; i < kFailureCount; ++i) lines << QString::fromStdString(FailureLine(static_cast<EntryFailure>(i)));
  for (const QString& line : lines) p.AddLine(line);
  QListWidget* list = p.list;
  list->doItemsLayout();
  QCoreApplication::processEvents();
  // Comparing the whole list also shows that the lines keep their order and that none is dropped
  // or merged.
  EXPECT_EQ(Lines(list), lines) << "each shown as its row says it";
  // A set keeps equal strings once, so two causes with the same words would make it smaller than
  // the list.
  EXPECT_EQ(QSet<QString>(lines.begin(), lines.end()).size(), lines.size()) << "no two causes share their words";
  const int room = list->viewport()->width();
  const QFontMetrics metrics(list->font());
  for (int i = 0; i < list->count(); ++i) {
    SCOPED_TRACE(lines[i].toStdString());
    const QRect r = list->visualItemRect(list->item(i));
    EXPECT_LE(r.right(), room) << "within the list's width";
    // The same rounding up as in the test before: the row must be at least as high as the lines
    // its text needs at this width.
    EXPECT_GE(r.height(), 13 * ((metrics.horizontalAdvance(lines[i]) + room - 1) / room)) << "every line of it shown";
  }
  p.close();
}

// The dialogs are built and inspected without being shown, so the test does not wait for an
// answer.
TEST(Dialogs, AreMadeWithTheirTitlesFiltersAndButtons) {
  TempFolder dir;
  const auto save = gui::MakeSaveDialog1(nullptr, Q(dir.path()));
  EXPECT_EQ(save->windowTitle(), "保存先フォルダを指定");
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(save->directory().absolutePath(), Q(dir.path()));
  // Stops here if the list is empty, since first() on the next line needs an entry.
  ASSERT_EQ(save->selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(save->selectedFiles().first()).fileName(), "　") << "one full-width space";

  const auto open = gui::MakeOpenDialog1(nullptr, Q(dir.path()));
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles) << "several files, each existing";
  EXPECT_EQ(open->nameFilters(), QStringList{"Jww図面ファイル(*.jww)"});
  // The dialog adds this suffix to a name typed without one.
  EXPECT_EQ(open->defaultSuffix(), "jww");
  EXPECT_EQ(open->directory().absolutePath(), Q(dir.path()));

  const auto box = gui::MakeConfirmBox(nullptr);
  EXPECT_EQ(box->windowTitle(), "確認");
  EXPECT_EQ(box->text(), "変換を開始します。よろしいですか？");
  ASSERT_EQ(box->buttons().size(), 2);
  QStringList captions;
  // Ties each caption to its role, so that swapped roles fail even when both captions are right.
  for (QAbstractButton* b : box->buttons()) captions << b->text() + (box->buttonRole(b) == QMessageBox::YesRole ? "=yes" : "=no");
  // Sorted so that the comparison does not depend on the order in which buttons() lists them.
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"いいえ(&N)=no", "はい(&Y)=yes"}));
  // Enter presses the default button and Esc the escape button, so Enter means yes and Esc means
  // no.
  EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::YesRole);
  EXPECT_EQ(box->buttonRole(box->escapeButton()), QMessageBox::NoRole);

  // The second argument replaces only the question; without it, as above, the box asks about
  // starting the conversion.
  const auto restore = gui::MakeConfirmBox(nullptr, kConfirmRestoreText);
  EXPECT_EQ(restore->windowTitle(), "確認");
  EXPECT_EQ(restore->text(), "選択した図面を変換する前の状態に戻します。よろしいですか？");
  EXPECT_EQ(restore->buttons().size(), 2) << "the same box as before a run";
}

}  // namespace
}  // namespace quorrin::test
