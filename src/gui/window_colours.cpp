/*
 * Colours a background through the palette, with auto-fill on because a child widget otherwise
 * leaves its background unpainted.
 */
#include "gui/window_colours.h"

#include <QPalette>
#include <QWidget>

namespace quorrin::gui {

void PaintBackground(QWidget* widget, DesignColour colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(colour));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace quorrin::gui
