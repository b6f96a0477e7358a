/*
 * Chooses the first installed face of the design's list and makes fonts of it, sized in pixels so
 * that they fit the design's pixel measures.
 */
#include "gui/gui_font.h"

#include <QFontDatabase>

#include "app/window_design.h"

namespace quorrin::gui {

const QStringList& GothicFamilies() {
  static const QStringList families = [] {
    QStringList list;
    for (const char* face : kGothicFaces) list << QString::fromUtf8(face);
    return list;
  }();
  return families;
}

QString GuiFontFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : GothicFamilies())
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return {};
}

QFont GuiFont(int pixelSize) {
  // Looked up once, at the first call, which must come after the application object exists.
  static const QString family = GuiFontFamily();
  QFont font;
  if (!family.isEmpty()) font.setFamilies({family});
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace quorrin::gui
