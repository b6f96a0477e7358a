/*
 * Turns a display list into a PNG file. The drawing's frame sets the picture's height and the
 * scale, each coordinate is mapped to pixels here, and the canvas receives only pixel positions.
 * Fills go first and texts last, so texts stay readable on top. The PNG is encoded in memory and
 * the file is written only once that succeeds, so a failure before then leaves the target
 * untouched.
 */
#include "render_gdiplus/gdiplus_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/atomic_file.h"
#include "render/svg_writer.h"
#include "render_gdiplus/gdiplus.h"
#include "render_gdiplus/gdiplus_canvas.h"

namespace quorrin::render {

namespace {

// As the Qt painter: texts are laid out at this size and scaled to theirs, so that tiny and huge
// texts keep their shape; texts smaller than a pixel are not drawn.
constexpr double kLayoutPixels = 100;
constexpr double kSmallestTextPixels = 1.0;
constexpr double kPointRadius = 1.5;
constexpr double kMarginFraction = 0.02;
constexpr int kMaxHeightPerWidth = 16;

CanvasColour ToCanvas(Rgb c) { return {c.r, c.g, c.b}; }

std::vector<std::string> Families(const std::string& font) {
  std::vector<std::string> families;
  if (!font.empty()) families.push_back(font);
  for (const char* f : {"MS Gothic", "ＭＳ ゴシック", "IPAGothic", "Meiryo", "Yu Gothic", "Noto Sans CJK JP", "Arial"}) families.emplace_back(f);
  return families;
}

}  // namespace

bool GdiplusAvailable() { return StartGdiplus(); }

SystemResult WriteGdiplusPng(const DisplayList& list, int widthPixels, const std::filesystem::path& path) {
  const Box frame = PictureFrame(list, kMarginFraction);
  const int w = std::max(1, widthPixels);
  // Keeps a thin, tall drawing from asking for an enormous picture. With w 1000 and a frame of 100
  // x 5000, the height of 50000 is cut to 16000, and the scale below becomes min(10, 3.2) = 3.2,
  // so the drawing still fits whole, with room at the sides.
  const int h = std::clamp(static_cast<int>(std::lround(w * frame.Height() / frame.Width())), 1, kMaxHeightPerWidth * w);
  // x' = k·(x - cx) + w/2; y' = -k·(y - cy) + h/2: the drawing's y axis points up, the picture's down.
  const double k = std::min(w / frame.Width(), h / frame.Height());
  const double cx = (frame.min.x + frame.max.x) / 2, cy = (frame.min.y + frame.max.y) / 2;
  const auto map = [&](Vec2 p) { return CanvasPoint{k * (p.x - cx) + w / 2.0, -k * (p.y - cy) + h / 2.0}; };
  const auto mapAll = [&](const std::vector<Vec2>& points) {
    std::vector<CanvasPoint> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(map(p));
    return out;
  };

  GdiplusCanvas canvas(w, h);
  if (!canvas.ok()) return FailedBecause(path, "the system could not make a picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  for (const Fill& fill : list.fills) {
    std::vector<std::vector<CanvasPoint>> rings;
    for (const auto& ring : fill.rings) rings.push_back(mapAll(ring));
    canvas.FillRings(rings, ToCanvas(fill.colour));
  }
  for (const Polyline& line : list.polylines) canvas.Stroke(mapAll(line.points), line.closed, ToCanvas(line.colour));
  for (const PointMark& p : list.points) canvas.FillCircle(map(p.at), kPointRadius, ToCanvas(p.colour));
  for (const TextItem& text : list.texts) {
    const double height = text.height * k;
    // Written as a negated test so that a height that is not a number is skipped too.
    if (text.text.empty() || !(height >= kSmallestTextPixels)) continue;
    const std::vector<std::string> families = Families(text.font);
    const double advance = canvas.TextAdvance(text.text, families, kLayoutPixels);
    const double sy = height / kLayoutPixels;
    // A text with a length is stretched to fill it. With k 2, height 5, length 40 and an advance
    // of 250, sy is 10 / 100 = 0.1 and sx is 80 / 250 = 0.32. Without a length both scales are
    // equal.
    const double sx = text.length > 0 && advance > 0 ? text.length * k / advance : sy;
    canvas.Text(text.text, families, kLayoutPixels, map(text.anchor), text.angle, sx, sy, ToCanvas(text.colour));
  }
  std::string png;
  if (SystemResult encoded = canvas.EncodePng(png); !encoded) return encoded;
  return WriteFileAtomically(path, png);
}

}  // namespace quorrin::render
