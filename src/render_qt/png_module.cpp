// The entry of the PNG module (render_qt/png_module.h).
#include "render_qt/png_module.h"

#include <type_traits>

#include "render_qt/qt_painter.h"

void quorrin_write_png_1(const quorrin::render::DisplayList& list, int widthPixels, const std::string& path, quorrin::SystemResult& result) {
  using namespace quorrin;
  result = render::EnsureGuiApplication() ? render::WritePng(render::PaintImage(list, widthPixels), path)
                                          : FailedBecause({}, "Qt could not be started to paint the picture");
}

// The entry has the type that the command line calls it through.
static_assert(std::is_same_v<decltype(&quorrin_write_png_1), quorrin::render::WritePngFunction>);
