// The command line's PNG pictures: on Linux painted by the Qt module (render_qt/png_module.h),
// loaded the first time a picture is asked for; on Windows by GDI+, the system's own imaging.
#pragma once

#include <string>

#include "platform/system_error.h"
#include "render/display_list.h"

namespace quorrin::cli {

// False for a build that writes SVG pictures only.
bool WritesPng();

// The list painted `widthPixels` wide, written as PNG to `path` (UTF-8), whole or not at all.
SystemResult WritePng(const render::DisplayList& list, int widthPixels, const std::string& path);

// For the tests that run the commands inside the test program, which has no module beside it:
// pictures are painted by this function, linked in, instead.
using PngPainter = void (*)(const render::DisplayList& list, int widthPixels, const std::string& path, SystemResult& result);
void PaintPngWith(PngPainter paint);

}  // namespace quorrin::cli
