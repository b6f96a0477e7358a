/*
 * Shows display lists in the window. Setting or clearing a pane only stores the state and asks for
 * a repaint; the painting happens later in paintEvent, from the pane's own list. The side-by-side
 * widget passes one list to each pane and keeps the note below in step with them.
 */
#include "render_qt/drawing_preview.h"

#include <QGridLayout>
#include <QPainter>

#include "render_qt/qt_painter.h"

namespace quorrin::render {

DrawingPreview::DrawingPreview(QWidget* parent) : QWidget(parent) {
  setMinimumSize(120, 90);
  // Qt no longer clears the widget before painting, so paintEvent must cover the whole rectangle
  // itself, even with no drawing.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawingPreview::SetDisplayList(DisplayList list) {
  list_ = std::move(list);
  // Kept apart from the list: an empty drawing still shows a white framed page, a cleared pane
  // only the window's colour.
  hasDrawing_ = true;
  update();
}

void DrawingPreview::Clear() {
  list_ = DisplayList{};
  hasDrawing_ = false;
  update();
}

void DrawingPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The inset keeps the outline's right and bottom edges inside the widget.
  const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.fillRect(rect(), palette().window());
  if (!hasDrawing_) return;
  Paint(painter, list_, area);
  painter.setPen(QColor(160, 160, 160));
  painter.drawRect(area);
}

ConversionPreview::ConversionPreview(QWidget* parent)
    : QWidget(parent), before_(new DrawingPreview(this)), after_(new DrawingPreview(this)), note_(new QLabel(this)) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("変換前"), this), 0, 0, Qt::AlignHCenter);
  grid->addWidget(new QLabel(QStringLiteral("変換後"), this), 0, 1, Qt::AlignHCenter);
  grid->addWidget(before_, 1, 0);
  grid->addWidget(after_, 1, 1);
  grid->addWidget(note_, 2, 0, 1, 2);
  grid->setRowStretch(1, 1);
  note_->setWordWrap(true);
}

void ConversionPreview::ShowFile(const std::string& path) {
  BeforeAndAfter pictures;
  const DrawingResult read = path.empty() ? DrawingResult{} : LoadBeforeAndAfter(path, pictures);
  if (path.empty() || !read) {
    before_->Clear();
    after_->Clear();
    // An empty path clears the note; a failed read puts the path and reason there.
    note_->setText(path.empty() ? QString() : QString::fromStdString(path + ": " + read.message));
    return;
  }
  Show(pictures);
}

void ConversionPreview::Show(const BeforeAndAfter& pictures) {
  before_->SetDisplayList(pictures.before);
  after_->SetDisplayList(pictures.after);
  note_->setText(QString::fromStdString(PreviewNote(pictures)));
}

}  // namespace quorrin::render
