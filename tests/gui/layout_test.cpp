// What the two windows look like: captions, places and sizes of the controls, colours, fonts,
// and the dialogs as they are made.
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "gui/gui_font.h"
#include "gui_fixtures.h"

namespace quorrin::test {
namespace {

QString Caption(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  return {};
}

TEST(MainWindowLayout, ControlsStandWhereTheFormPutsThem) {
  Window w;
  gui::TForm1& f = w.Shown();
  struct Place {
    const char* name;
    QWidget* parent;
    QRect rect;  // width and height 0: sized to the caption
    const char* caption;
  };
  const Place places[] = {
      {"GroupBox1", &f, {0, 0, 433, 65}, "保存先(&S)"},
      {"RadioButton1", f.GroupBox1, {8, 16, 0, 0}, "デスクトップ"},
      {"RadioButton2", f.GroupBox1, {120, 16, 0, 0}, "マイドキュメント"},
      {"RadioButton3", f.GroupBox1, {256, 16, 0, 0}, "元ファイルのフォルダ"},
      {"RadioButton4", f.GroupBox1, {8, 40, 0, 0}, "指定フォルダ"},
      {"Edit1", f.GroupBox1, {120, 36, 273, 21}, ""},
      {"Button1", f.GroupBox1, {392, 36, 35, 22}, "参照"},
      {"Label1", &f, {8, 72, 0, 0}, "変換元ファイル一覧"},
      {"ListBox1", &f, {0, 88, 393, 161}, ""},
      {"Button2", &f, {392, 88, 43, 25}, "追加"},
      {"Button3", &f, {392, 120, 43, 25}, "削除"},
      {"Button6", &f, {392, 152, 43, 25}, "全消"},
      {"Button4", &f, {144, 248, 145, 33}, "変換(&R)"},
      {"Button5", &f, {344, 252, 91, 25}, "閉じる(&X)"},
      {"StatusBar1", &f, {0, 281, 436, 19}, ""},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    const auto* control = f.findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget(), p.parent);
    EXPECT_EQ(control->pos(), p.rect.topLeft());
    if (p.rect.width() > 0) EXPECT_EQ(control->size(), p.rect.size());
    else EXPECT_TRUE(p.parent->rect().contains(control->geometry())) << "the caption fits inside its parent";
    EXPECT_EQ(Caption(control), QString::fromUtf8(p.caption));
    EXPECT_TRUE(control->isVisible());
  }
  EXPECT_EQ(f.ListBox1->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(f.RadioButton1->isChecked());
  EXPECT_FALSE(f.RadioButton2->isChecked() || f.RadioButton3->isChecked() || f.RadioButton4->isChecked());
  EXPECT_TRUE(f.Edit1->text().isEmpty());
  EXPECT_FALSE(f.Edit1->isReadOnly());
}

TEST(MainWindowLayout, WindowFontsAndColours) {
  Window w;
  gui::TForm1& f = w.Shown();
  EXPECT_EQ(f.objectName(), "Form1");
  EXPECT_EQ(f.windowTitle(), "Quorrin Ver.1.00");
  EXPECT_EQ(f.size(), QSize(436, 300));
  EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "a fixed border";
  EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(f.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_EQ(f.pos(), QPoint(192, 107)) << "first place, without a settings file";

  EXPECT_EQ(f.palette().color(QPalette::Window), QColor(192, 220, 192));
  EXPECT_TRUE(f.autoFillBackground());
  EXPECT_EQ(f.StatusBar1->palette().color(QPalette::Window), QColor(145, 193, 145));
  EXPECT_TRUE(f.StatusBar1->autoFillBackground());

  // The set-up installs a Japanese Gothic face; without one the captions would be boxes.
  const QString family = gui::GuiFontFamily();
  ASSERT_FALSE(family.isEmpty()) << "none of " << gui::GothicFamilies().join(", ").toStdString() << " is installed";
  EXPECT_EQ(f.font().family(), family);
  EXPECT_EQ(f.font().pixelSize(), 13);
  EXPECT_EQ(f.ListBox1->font().pixelSize(), 13);
  EXPECT_EQ(f.Button1->font().pixelSize(), 11);
  EXPECT_EQ(f.Button4->font().pixelSize(), 16);
  EXPECT_EQ(f.Button4->font().family(), family);
}

TEST(MainWindowLayout, ListLinesAreThirteenPixelsHigh) {
  Window w;
  gui::TForm1& f = w.Shown();
  f.ListBox1->addItems({"a.jww", "b.jww"});
  f.Form2->AddLine("a.jww");
  f.ListBox1->doItemsLayout();
  f.Form2->ListBox1->doItemsLayout();
  EXPECT_EQ(f.ListBox1->visualItemRect(f.ListBox1->item(1)).top() - f.ListBox1->visualItemRect(f.ListBox1->item(0)).top(), 13);
  EXPECT_EQ(f.Form2->ListBox1->visualItemRect(f.Form2->ListBox1->item(0)).height(), 13);
}

TEST(ProgressWindowLayout, CaptionSizeAndColours) {
  Window w;
  gui::TForm1& f = w.Shown();
  gui::TForm2& p = *f.Form2;
  EXPECT_EQ(p.objectName(), "Form2");
  EXPECT_EQ(p.windowTitle(), "変換処理");
  EXPECT_FALSE(p.isVisible()) << "shown only during a run";
  EXPECT_TRUE(p.isWindow());
  EXPECT_EQ(p.pos(), QPoint(194, 107));
  EXPECT_EQ(p.OuterSize(), QSize(416, 219));
  EXPECT_EQ(p.palette().color(QPalette::Window), QColor(192, 220, 192));
  EXPECT_EQ(p.ListBox1->palette().color(QPalette::Base), QColor(192, 220, 192));
  EXPECT_EQ(p.StatusBar1->palette().color(QPalette::Window), QColor(145, 193, 145));
  EXPECT_EQ(p.font().pixelSize(), 13);

  p.show();
  EXPECT_EQ(p.frameGeometry().size(), QSize(416, 219)) << "the outer size, frame included";
  EXPECT_EQ(p.ListBox1->width(), p.width()) << "the list fills the window";
  EXPECT_EQ(p.ListBox1->height() + p.StatusBar1->height(), p.height());
  p.close();
  EXPECT_FALSE(p.isVisible());
  EXPECT_TRUE(f.isVisible()) << "closing the progress window only hides it";
}

TEST(Dialogs, AreMadeWithTheirTitlesFiltersAndButtons) {
  TempFolder dir;
  const auto save = gui::MakeSaveDialog1(nullptr, Q(dir.path()));
  EXPECT_EQ(save->windowTitle(), "保存先フォルダを指定");
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(save->directory().absolutePath(), Q(dir.path()));
  ASSERT_EQ(save->selectedFiles().size(), 1);
  EXPECT_EQ(QFileInfo(save->selectedFiles().first()).fileName(), "　") << "one full-width space";

  const auto open = gui::MakeOpenDialog1(nullptr, Q(dir.path()));
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles) << "several files, each existing";
  EXPECT_EQ(open->nameFilters(), QStringList{"Jww図面ファイル(*.jww)"});
  EXPECT_EQ(open->defaultSuffix(), "jww");
  EXPECT_EQ(open->directory().absolutePath(), Q(dir.path()));

  const auto box = gui::MakeConfirmBox(nullptr);
  EXPECT_EQ(box->windowTitle(), "確認");
  EXPECT_EQ(box->text(), "変換を開始します。よろしいですか？");
  ASSERT_EQ(box->buttons().size(), 2);
  QStringList captions;
  for (QAbstractButton* b : box->buttons()) captions << b->text() + (box->buttonRole(b) == QMessageBox::YesRole ? "=yes" : "=no");
  captions.sort();
  EXPECT_EQ(captions, (QStringList{"いいえ(&N)=no", "はい(&Y)=yes"}));
  EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::YesRole);
  EXPECT_EQ(box->buttonRole(box->escapeButton()), QMessageBox::NoRole);

  const auto restore = gui::MakeConfirmBox(nullptr, kConfirmRestoreText);
  EXPECT_EQ(restore->windowTitle(), "確認");
  EXPECT_EQ(restore->text(), "選択した図面を変換する前の状態に戻します。よろしいですか？");
  EXPECT_EQ(restore->buttons().size(), 2) << "the same box as before a run";
}

}  // namespace
}  // namespace quorrin::test
