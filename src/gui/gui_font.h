// The font of both windows: a Japanese Gothic face at a fixed pixel size.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quorrin::gui {

// The design's Gothic faces (kGothicFaces), tried in order: the Windows face first, then the free
// ones that a Linux desktop (or our set-up) installs.
const QStringList& GothicFamilies();

// The first of GothicFamilies() that is installed; empty when none is, and the toolkit's own
// font substitution then has to find the glyphs.
QString GuiFontFamily();

QFont GuiFont(int pixelSize);

}  // namespace quorrin::gui
