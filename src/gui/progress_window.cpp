/*
 * Lays out the progress window as a list above a status bar, and keeps its size in terms of the
 * outer frame. SetOuterSize records the size wanted; if the frame is not known yet, showEvent and
 * moveEvent call FitFrame until the client can be cut down to match.
 */
#include "gui/progress_window.h"

#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/window_design.h"
#include "gui/gui_font.h"
#include "gui/list_lines.h"
#include "gui/window_colours.h"

namespace quorrin::gui {

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QString::fromLatin1(kProgressWindow.name));
  setWindowTitle(QString::fromUtf8(kProgressWindow.caption));
  setFont(GuiFont(kProgressWindow.fontPixels));
  PaintBackground(this, kWindowGreen);
  setMinimumSize(kProgressWindow.smallestSize.width, kProgressWindow.smallestSize.height);

  list = new QListWidget(this);
  list->setObjectName(QStringLiteral("list"));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  if (kProgressWindow.wrapsLines) WrapLinesToWidth(list);
  else UseFixedLineHeight(list);
  QPalette palette = list->palette();
  palette.setColor(QPalette::Base, ToQColor(kWindowGreen));
  list->setPalette(palette);

  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("statusBar"));
  statusBar->setSizeGripEnabled(false);
  statusBar->setFixedHeight(kStatusBarHeight);
  PaintBackground(statusBar, kStatusGreen);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(list, 1);
  layout->addWidget(statusBar);

  move(kProgressWindow.firstPlace.left, kProgressWindow.firstPlace.top);
  SetOuterSize({kProgressWindow.firstOuterSize.width, kProgressWindow.firstOuterSize.height});
}

void ProgressWindow::AddLine(const QString& text) {
  list->addItem(text);
  list->setCurrentRow(list->count() - 1);
  list->scrollToBottom();
}

// Zero while no frame is known. A 400x300 client in a 408x330 frame gives 8x30.
QSize ProgressWindow::FrameExtra() const { return frameGeometry().size() - geometry().size(); }

QSize ProgressWindow::OuterSize() const { return everShown_ ? frameGeometry().size() : requestedOuter_; }

void ProgressWindow::SetOuterSize(QSize outer) {
  requestedOuter_ = outer;
  const QSize extra = FrameExtra();
  // Asked for 408x330 before there is a frame, the client gets all of it and this stays false;
  // FitFrame later cuts it to 400x300.
  frameFitted_ = !extra.isNull();
  resize(outer - extra);
}

void ProgressWindow::FitFrame() {
  // Fits once for each SetOuterSize, so that later moves do not undo a resize by the user.
  if (frameFitted_ || !isVisible() || FrameExtra().isNull()) return;
  frameFitted_ = true;
  resize(requestedOuter_ - FrameExtra());
}

void ProgressWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // From here on OuterSize reports the real frame instead of the size asked for.
  everShown_ = true;
  FitFrame();
}

// Window managers put their frame around a window after it is shown, and the window then moves.
void ProgressWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  FitFrame();
}

}  // namespace quorrin::gui
