// Pictures of the two windows, for documentation: the main window with the given drawings in its
// list, and the progress window as a run shows them.
#pragma once

#include <QString>
#include <QStringList>

namespace quorrin::gui {

// Writes DIR/main-window.png and DIR/progress-window.png (the windows' insides, without the
// frame the window manager adds). No settings are read or written and nothing is converted.
// Returns an explanation on failure, empty on success.
QString RenderScreenshots(const QString& folder, const QStringList& drawings);

}  // namespace quorrin::gui
