// The colours both windows share.
#pragma once

#include <QColor>

class QWidget;

namespace quorrin::gui {

inline const QColor kWindowGreen{192, 220, 192};
inline const QColor kStatusGreen{145, 193, 145};

// Fills the widget's background with the colour; its children inherit it.
void PaintBackground(QWidget* widget, const QColor& colour);

}  // namespace quorrin::gui
