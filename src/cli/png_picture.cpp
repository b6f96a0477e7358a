// The command line's PNG pictures (png_picture.h): the module found and loaded once, or GDI+.
#include "cli/png_picture.h"

#include <type_traits>

#if defined(QUORRIN_PNG_MODULE)
#include "platform/folders.h"
#include "platform/loadable_module.h"
#include "render_qt/png_module.h"
#elif defined(QUORRIN_GDIPLUS_PNG)
#include "platform/path_text.h"
#include "render_gdiplus/gdiplus_painter.h"
#endif

namespace quorrin::cli {

namespace {

// While null, the painter chosen by the build is used; once set, it goes before that painter.
PngPainter paintedWith = nullptr;

#if defined(QUORRIN_PNG_MODULE)
// The public header spells out the function type without the module's header, so the two
// declarations are held equal here.
static_assert(std::is_same_v<PngPainter, render::WritePngFunction>);

// The module installed with this program: in lib/quorrin beside its bin folder, or, in the build,
// beside the program itself. Loaded once.
render::WritePngFunction LoadPngModule(std::string& why) {
  // Declared before `loaded`, whose initializer writes to it. Being static, it still holds the
  // reason on later calls, when the load is not tried again.
  static std::string failure;
  static const render::WritePngFunction loaded = [] {
    const std::filesystem::path bin = ExecutablePath().parent_path();
    if (bin.empty()) {
      failure = "the program's own folder is not known";
      return render::WritePngFunction{};
    }
    // A program in /usr/bin looks in /usr/lib/quorrin.
    std::filesystem::path module = bin.parent_path() / "lib" / "quorrin" / render::kPngModuleFile;
    // The module beside the program is taken only when the installed one is absent and this one
    // exists; otherwise the installed path stays. The error code keeps a failed lookup from
    // throwing.
    if (std::error_code ec; !std::filesystem::exists(module, ec) && std::filesystem::exists(bin / render::kPngModuleFile, ec))
      module = bin / render::kPngModuleFile;
    // The compiler cannot check this cast: the module's entry must have exactly the type
    // WritePngFunction.
    return reinterpret_cast<render::WritePngFunction>(LoadModuleFunction(module, render::kPngModuleEntry, failure));
  }();
  why = failure;
  return loaded;
}
#endif

}  // namespace

bool WritesPng() {
#if defined(QUORRIN_PNG_MODULE) || defined(QUORRIN_GDIPLUS_PNG)
  // Answers for the build alone, without loading or starting anything, so WritePng can still fail.
  return true;
#else
  return paintedWith != nullptr;
#endif
}

void PaintPngWith(PngPainter paint) { paintedWith = paint; }

SystemResult WritePng(const render::DisplayList& list, int widthPixels, const std::string& path) {
  SystemResult result;
  // Tested before the build's own painter, so a function that was set works in an SVG-only build
  // too, and no module is loaded.
  if (paintedWith != nullptr) {
    paintedWith(list, widthPixels, path, result);
    return result;
  }
#if defined(QUORRIN_PNG_MODULE)
  std::string why;
  const render::WritePngFunction paint = LoadPngModule(why);
  // Each later call fails with the same reason, as the first attempt is remembered.
  if (paint == nullptr) return FailedBecause({}, "the PNG painter cannot be loaded: " + why);
  paint(list, widthPixels, path, result);
#elif defined(QUORRIN_GDIPLUS_PNG)
  if (!render::GdiplusAvailable()) return FailedBecause({}, "the system's imaging (GDI+) could not be started to paint the picture");
  // This painter returns its result, where the other two fill in the one passed to them.
  result = render::WriteGdiplusPng(list, widthPixels, PathFromUtf8(path));
#else
  result = FailedBecause({}, "this quorrin-cli writes SVG pictures only");
#endif
  return result;
}

}  // namespace quorrin::cli
