// render [--expand] [--width N] FILE OUT.svg|OUT.png: a picture of a drawing.
#include <charconv>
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

// The default width is written out here and must match the initial value of width in RunRender.
constexpr const char* kHelp =
    "Usage: quorrin-cli render [--expand] [--width N] FILE OUT.svg|OUT.png\n"
    "Draws the drawing: lines, arcs and ellipses, points, texts, dimensions, solids, and the\n"
    "blocks its inserts show, each in its pen colour, on a white page.\n"
    "\n"
    "  --expand    draw it as a conversion writes it: its part figures dissolved (in memory only)\n"
    "  --width N   the picture's width in pixels (default 1200); its height follows the drawing\n"
    "\n"
    "Blocks that insert one another can show more than one picture draws: drawing then stops after\n"
    "2000000 entities, and says so.\n"
    "\n"
    "The picture is SVG or PNG by the name's extension. Exit codes: 0 drawn, 1 the drawing cannot\n"
    "be read or the picture cannot be written, 2 usage error.\n";

// Breaks the build when the budget changes, so that the 2000000 spelled out in kHelp is changed
// with it.
static_assert(render::kDrawingBudget == 2'000'000, "the help names the most one picture draws");

constexpr int kMaxWidth = 20000;

// Folds A to Z in its own copy of s and leaves tail alone, so tail must be given in lower case.
// The length test comes first because s.size() - tail.size() would wrap round for a shorter s.
// "Plan.SVG" becomes "plan.svg", and the 4 characters from position 4 match ".svg".
bool EndsWith(std::string s, const std::string& tail) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Settles the arguments, the picture's format included, before the drawing is read, so a usage
// error costs no loading and writes no picture.
int RunRender(const std::vector<std::string>& args, Streams io) {
  bool expand = false;
  int width = 1200;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      io.out << kHelp;
      return kExitOk;
    }
    if (a == "--expand") {
      expand = true;
    } else if (a == "--width") {
      // Tested before ++i, which would otherwise step past the last argument.
      if (i + 1 == args.size()) return UsageError(io, "--width needs a number of pixels");
      const std::string& n = args[++i];
      // from_chars stops at the first character that is no digit, so the end pointer is checked
      // too: "800px" reads as 800 but stops at the p and is refused. "0" fails the lower bound,
      // and a number too big for int sets r.ec.
      const auto r = std::from_chars(n.data(), n.data() + n.size(), width);
      if (r.ec != std::errc() || r.ptr != n.data() + n.size() || width < 1 || width > kMaxWidth)
        return UsageError(io, "--width takes a whole number of pixels from 1 to " + std::to_string(kMaxWidth) + ", not \"" + n + "\"");
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not get here; it is taken as a file name.
      return UsageError(io, "unknown option \"" + a + "\" for render");
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return UsageError(io, "render takes a drawing and a picture to write: FILE OUT.svg or FILE OUT.png");
  const std::string& out = files[1];
  const bool png = EndsWith(out, ".png");
  if (!png && !EndsWith(out, ".svg")) return UsageError(io, "the picture's name must end in .svg or .png: " + out);
  if (png && !WritesPng()) return UsageError(io, "this quorrin-cli was built without Qt and writes SVG only: " + out);

  TJwwData d;
  if (!LoadOrComplain(files[0], d, io)) return kExitFailed;
  // Has to come before Resolve, which works from d as it then stands. Only d changes; this command
  // never saves it.
  if (expand) ExpandPartFigures(d);
  const render::DisplayList list = render::Resolve(d);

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
  // The notes from here on do not change the exit code: a drawing cut by the budget still ends in
  // kExitOk.
  if (list.missingBlocks) io.out << "  note: " << list.missingBlocks << " inserts show no block definition\n";
  if (list.cutNesting) io.out << "  note: " << list.cutNesting << " inserts nested in themselves or too deep were not followed\n";
  if (list.imageTexts) io.out << "  note: " << list.imageTexts << " image texts (their images are not drawn)\n";
  if (list.cutByBudget)
    io.out << "  note: drawing stopped after " << list.drawn << " entities, the most one picture draws; " << list.cutByBudget
           << " entities of the drawing were drawn in part or not at all\n";
  return kExitOk;
}

}  // namespace quorrin::cli
