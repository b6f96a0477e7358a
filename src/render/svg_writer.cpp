/*
 * Turns a display list into the text of one SVG document. The frame is worked out first, because
 * the view box, the height in pixels and the size of the point marks all depend on it. Fills,
 * lines, points and texts then follow as four groups in that order, and as SVG paints in document
 * order, texts end up on top. The drawing's y axis points up and SVG's down, so y is negated
 * wherever a coordinate is written.
 */
#include "render/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "util/float_text.h"

namespace quorrin::render {

// The names are in single quotes because the list is written as it stands into an attribute in
// double quotes.
const char* const kJapaneseFontFallbacks =
    "'MS Gothic', 'IPAGothic', 'IPAexGothic', 'Noto Sans CJK JP', 'Noto Sans JP', 'TakaoGothic', 'VL Gothic', "
    "'Hiragino Sans', 'Yu Gothic', sans-serif";

namespace {

// Shortest text that reads back as the value; "." always; never NaN (callers pass finite values).
std::string Num(double v) {
  if (!std::isfinite(v)) v = 0;
  if (v == 0) v = 0;  // no "-0"
  return GeneralText(v, 10);
}

std::string Colour(Rgb c) {
  // Room for '#', six digits and the closing zero: 200, 0, 200 gives "#c800c8".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

void Escape(std::string& out, std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // The bytes of multi-byte UTF-8 characters are negative where char is signed; compared
      // without the cast they would be dropped as control characters.
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t') out += ch;
    }
  }
}

// Drawing coordinates to the picture's: x as it is, y turned over.
struct Flip {
  std::string X(double x) const { return Num(x); }
  std::string Y(double y) const { return Num(-y); }
};

// Appends to `out`, so several rings can share one path: (0,0) and (2,1), closed, add "M0 0 L2 -1
// Z".
void PathOf(std::string& out, const std::vector<Vec2>& points, bool close) {
  const Flip f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    out += i == 0 ? "M" : " L";
    out += f.X(points[i].x) + " " + f.Y(points[i].y);
  }
  if (close) out += " Z";
}

}  // namespace

Box PictureFrame(const DisplayList& list, double marginFraction) {
  Box b = list.bounds;
  // A list without shapes gets a unit square, so an empty drawing still makes a valid picture.
  if (b.empty) {
    b.Add({0, 0});
    b.Add({1, 1});
  }
  double side = std::max(b.Width(), b.Height());
  // Both sides are zero when there is nothing but a single spot.
  if (!(side > 0)) side = 1;
  const double m = side * std::max(0.0, marginFraction);
  // A frame of no width or no height would make no picture: give it the other side's size.
  const double w = b.Width() > 0 ? b.Width() : side, h = b.Height() > 0 ? b.Height() : side;
  const Vec2 centre{(b.min.x + b.max.x) / 2, (b.min.y + b.max.y) / 2};
  Box frame;
  frame.Add({centre.x - w / 2 - m, centre.y - h / 2 - m});
  frame.Add({centre.x + w / 2 + m, centre.y + h / 2 + m});
  return frame;
}

std::string WriteSvg(const DisplayList& list, const SvgOptions& options) {
  const Box frame = PictureFrame(list, options.marginFraction);
  const int widthPx = std::max(1, options.widthPixels);
  // The frame's width is above zero by the way PictureFrame builds it, so the division holds. A
  // frame of 200 by 100 at 800 pixels gives 400; a very flat one still gets 1.
  const int heightPx = std::max(1, static_cast<int>(std::lround(widthPx * frame.Height() / frame.Width())));
  const double unitsPerPixel = frame.Width() / widthPx;
  const Flip f;

  std::string out;
  out.reserve(4096 + list.polylines.size() * 64);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The top edge is -max.y: a drawing from y = 10 to y = 30 lies between -30 and -10 in the
  // picture.
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(widthPx) + "\" height=\"" + std::to_string(heightPx) +
         "\" viewBox=\"" + Num(frame.min.x) + " " + Num(-frame.max.y) + " " + Num(frame.Width()) + " " + Num(frame.Height()) + "\">\n";
  out += "<rect x=\"" + Num(frame.min.x) + "\" y=\"" + Num(-frame.max.y) + "\" width=\"" + Num(frame.Width()) + "\" height=\"" +
         Num(frame.Height()) + "\" fill=\"#ffffff\"/>\n";

  out += "<g stroke=\"none\" fill-rule=\"evenodd\">\n";
  for (const Fill& fill : list.fills) {
    out += "<path fill=\"" + Colour(fill.colour) + "\" d=\"";
    for (std::size_t i = 0; i < fill.rings.size(); ++i) {
      if (i) out += ' ';
      PathOf(out, fill.rings[i], true);
    }
    out += "\"/>\n";
  }
  out += "</g>\n";

  out += "<g fill=\"none\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const Polyline& line : list.polylines) {
    // vector-effect is not inherited from the group, so each path has to carry it; without it the
    // line width would be 1 drawing unit instead of 1 pixel.
    out += "<path vector-effect=\"non-scaling-stroke\" stroke=\"" + Colour(line.colour) + "\" d=\"";
    PathOf(out, line.points, line.closed);
    out += "\"/>\n";
  }
  out += "</g>\n";

  // The marks are scaled with the view box, so a radius of 1.5 pixels is converted to drawing
  // units here.
  const std::string dot = Num(1.5 * unitsPerPixel);
  out += "<g stroke=\"none\">\n";
  for (const PointMark& p : list.points)
    out += "<circle cx=\"" + f.X(p.at.x) + "\" cy=\"" + f.Y(p.at.y) + "\" r=\"" + dot + "\" fill=\"" + Colour(p.colour) + "\"/>\n";
  out += "</g>\n";

  out += "<g stroke=\"none\">\n";
  for (const TextItem& t : list.texts) {
    if (t.text.empty() || !(t.height > 0)) continue;
    out += "<text x=\"" + f.X(t.anchor.x) + "\" y=\"" + f.Y(t.anchor.y) + "\" font-size=\"" + Num(t.height) + "\" fill=\"" +
           Colour(t.colour) + "\" font-family=\"";
    if (!t.font.empty()) {
      out += "'";
      Escape(out, t.font);
      out += "', ";
    }
    out += kJapaneseFontFallbacks;
    out += "\"";
    // Makes the text fill the length worked out for it, whichever of the fonts is used. A length
    // of 0 is left out, as it would squeeze the text to nothing.
    if (t.length > 0) out += " textLength=\"" + Num(t.length) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    // SVG turns clockwise for positive angles, hence the sign; turning about the anchor keeps the
    // start of the text in place.
    if (t.angle != 0) out += " transform=\"rotate(" + Num(-t.angle) + " " + f.X(t.anchor.x) + " " + f.Y(t.anchor.y) + ")\"";
    // Keeps runs of spaces, which would otherwise be collapsed although they count towards the
    // length.
    out += " xml:space=\"preserve\">";
    Escape(out, t.text);
    out += "</text>\n";
  }
  out += "</g>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace quorrin::render
