// render [--expand] [--width N] FILE OUT.svg|OUT.png: a picture of a drawing.
#include <ostream>

#include "cli/cli_command.h"
#include "cli/drawing_io.h"
#include "cli/png_picture.h"
#include "expand/expand_part_figures.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "render/display_list.h"
#include "render/svg_writer.h"

namespace quorrin::cli {

namespace {

constexpr int kDefaultWidth = 1200;  // as render's help in commands.cpp says

// Only `s` is put in lower case, so `tail` must be given in lower case: "PLAN.SVG" ends with
// ".svg". Letters outside A to Z stay as they are. The sizes are compared first, since the
// subtraction would wrap round for a name shorter than the tail.
bool EndsWith(std::string s, const std::string& tail) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The arguments are checked before the drawing is read, so a usage error costs no loading and
// leaves no picture.
int RunRender(const Arguments& args, Streams io) {
  const bool expand = args.Has("expand");
  const int width = static_cast<int>(args.NumberOr("width", kDefaultWidth));
  const std::vector<std::string>& files = args.operands;
  if (files.size() != 2) return UsageError(io, "render takes a drawing and a picture to write: FILE OUT.svg or FILE OUT.png");
  const std::string& out = files[1];
  const bool png = EndsWith(out, ".png");
  if (!png && !EndsWith(out, ".svg")) return UsageError(io, "the picture's name must end in .svg or .png: " + out);
  if (png && !WritesPng()) return UsageError(io, "this quorrin-cli was built without Qt and writes SVG only: " + out);

  TJwwData d;
  if (!LoadOrComplain(files[0], d, io)) return kExitFailed;
  // Has to come before Resolve, which makes the display list from the drawing as it then stands.
  // The change stays in memory, as the drawing is not written back.
  if (expand) ExpandPartFigures(d);
  const render::DisplayList list = render::Resolve(d);

  // Both writers give their result here, so a failure is reported in one place.
  SystemResult written;
  if (png) {
    written = WritePng(list, width, out);
  } else {
    render::SvgOptions options;
    options.widthPixels = width;
    written = WriteFileAtomically(PathFromUtf8(out), render::WriteSvg(list, options));
  }
  if (!written) {
    Complain(io, out + ": " + written.message);
    return kExitFailed;
  }
  io.out << out << ": " << list.polylines.size() << " lines and curves, " << list.fills.size() << " solids, " << list.points.size()
         << " points, " << list.texts.size() << " texts\n";
  // These notes tell what the picture lacks; they do not change the exit code, which is success
  // once the picture is written.
  if (list.missingBlocks) io.out << "  note: " << list.missingBlocks << " inserts show no block definition\n";
  if (list.cutNesting) io.out << "  note: " << list.cutNesting << " inserts nested in themselves or too deep were not followed\n";
  if (list.imageTexts) io.out << "  note: " << list.imageTexts << " image texts (their images are not drawn)\n";
  if (list.cutByBudget)
    io.out << "  note: drawing stopped after " << list.drawn << " entities, the most one picture draws; " << list.cutByBudget
           << " entities of the drawing were drawn in part or not at all\n";
  return kExitOk;
}

}  // namespace quorrin::cli
