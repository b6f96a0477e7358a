// The design's colours (app/window_design.h) on Qt's widgets.
#pragma once

#include <QColor>

#include "app/window_design.h"

class QWidget;

namespace quorrin::gui {

inline QColor ToQColor(DesignColour c) { return QColor(c.r, c.g, c.b); }

// Fills the widget's background with the colour; its children inherit it.
void PaintBackground(QWidget* widget, DesignColour colour);

}  // namespace quorrin::gui
