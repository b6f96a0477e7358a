/*
 * Shows the progress lines in a list above a status bar, and keeps the window's size counted with
 * its frame. The frame's thickness is unknown until the window manager has added it, so
 * SetOuterSize resizes with what is known and the show and move events let FitFrame correct the
 * result.
 */
#include "gui/form2.h"

#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/window_design.h"
#include "gui/gui_font.h"
#include "gui/list_lines.h"
#include "gui/window_colours.h"

namespace quorrin::gui {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QString::fromLatin1(kForm2.name));
  setWindowTitle(QString::fromUtf8(kForm2.caption));
  setFont(GuiFont(kForm2.fontPixels));
  PaintBackground(this, kWindowGreen);
  setMinimumSize(kForm2.smallestSize.width, kForm2.smallestSize.height);

  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  if (kForm2.wrapsLines) WrapLinesToWidth(ListBox1);
  else UseFixedLineHeight(ListBox1);
  QPalette palette = ListBox1->palette();
  palette.setColor(QPalette::Base, ToQColor(kWindowGreen));
  ListBox1->setPalette(palette);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(kStatusBarHeight);
  PaintBackground(StatusBar1, kStatusGreen);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ListBox1, 1);
  layout->addWidget(StatusBar1);

  move(kForm2.firstPlace.left, kForm2.firstPlace.top);
  SetOuterSize({kForm2.firstOuterSize.width, kForm2.firstOuterSize.height});
}

void TForm2::AddLine(const QString& text) {
  ListBox1->addItem(text);
  ListBox1->setCurrentRow(ListBox1->count() - 1);
  ListBox1->scrollToBottom();
}

QSize TForm2::FrameExtra() const { return frameGeometry().size() - geometry().size(); }

// Before the first show there is no frame to measure, so the requested size is the answer.
QSize TForm2::OuterSize() const { return everShown_ ? frameGeometry().size() : requestedOuter_; }

// With a frame adding 8 by 30, an outer size of 400 by 300 leaves 392 by 270 inside. Without a
// known frame the full 400 by 300 is set and frameFitted_ stays false, leaving the rest to
// FitFrame.
void TForm2::SetOuterSize(QSize outer) {
  requestedOuter_ = outer;
  const QSize extra = FrameExtra();
  frameFitted_ = !extra.isNull();
  resize(outer - extra);
}

void TForm2::FitFrame() {
  // Corrects once per request: later moves must not undo a size the user has chosen. The flag is
  // set before resize so that events it causes find the work done.
  if (frameFitted_ || !isVisible() || FrameExtra().isNull()) return;
  frameFitted_ = true;
  resize(requestedOuter_ - FrameExtra());
}

void TForm2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  everShown_ = true;
  FitFrame();
}

// Window managers put their frame around a window after it is shown, and the window then moves.
void TForm2::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitFrame();
}

}  // namespace quorrin::gui
