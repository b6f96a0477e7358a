// Painting a display list with GDI+, the system's own imaging on Windows, where the build has no
// Qt: the command line's PNG pictures. It paints what the Qt painter (render_qt/qt_painter.h)
// paints: fills, then lines, points and texts, fitted to the picture with a margin.
#pragma once

#include <filesystem>
#include <string>

#include "platform/system_error.h"
#include "render/display_list.h"

namespace quorrin::render {

// True when GDI+ can be started to paint pictures.
bool GdiplusAvailable();

// Paints the list `widthPixels` wide (the height follows the drawing's shape) and writes it whole
// to `path`. False with a reason when it cannot.
SystemResult WriteGdiplusPng(const DisplayList& list, int widthPixels, const std::filesystem::path& path);

}  // namespace quorrin::render
