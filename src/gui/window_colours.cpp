#include "gui/window_colours.h"

#include <QPalette>
#include <QWidget>

namespace quorrin::gui {

void PaintBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace quorrin::gui
