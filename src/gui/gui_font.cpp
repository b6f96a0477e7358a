#include "gui/gui_font.h"

#include <QFontDatabase>

namespace quorrin::gui {

const QStringList& GothicFamilies() {
  static const QStringList families = {
      QStringLiteral("ＭＳ ゴシック"),  QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans CJK JP"),
      QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
  };
  return families;
}

QString GuiFontFamily() {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : GothicFamilies())
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  return {};
}

QFont GuiFont(int pixelSize) {
  static const QString family = GuiFontFamily();
  QFont font;
  if (!family.isEmpty()) font.setFamilies({family});
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace quorrin::gui
