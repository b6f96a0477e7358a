// The commands run inside this test program, which has no PNG module beside it: their pictures are
// painted by the module's own entry, linked in.
#include "cli/png_picture.h"
#include "render_qt/png_module.h"

namespace {

[[maybe_unused]] const bool kPaintedInProcess = (quorrin::cli::PaintPngWith(&quorrin_write_png_1), true);

}  // namespace
