/*
 * Flattens two display lists into one byte string by appending to a single growing buffer.
 * PreviewBytes runs List once for each list and closes with the insert count; List writes through
 * Out, whose larger writers all come down to U32, F64 and raw text bytes. Nothing marks where a
 * section starts, so a reader finds its place only from the counts and from the order of the calls
 * here.
 */
#include "web/preview_bytes.h"

#include <cstdint>
#include <cstring>

#include "render/svg_writer.h"

namespace quorrin::web {

namespace {

// The margin around a drawing in the desktop windows' preview.
constexpr double kMarginFraction = 0.02;

class Out {
 public:
  void U32(std::uint32_t v) {
    // Shifting takes the lowest byte first whatever the machine's own byte order: a colour of r
    // 0x12, g 0x34, b 0x56 is 0x123456 and goes out as 56 34 12 00.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
  }
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>(bits >> (8 * i) & 0xFF));
  }
  void Count(std::size_t n) { U32(static_cast<std::uint32_t>(n)); }
  void Colour(render::Rgb c) { U32(static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b); }
  void Point(Vec2 p) {
    F64(p.x);
    F64(p.y);
  }
  void Points(const std::vector<Vec2>& points) {
    Count(points.size());
    for (const Vec2& p : points) Point(p);
  }
  void Text(const std::string& s) {
    Count(s.size());
    bytes_ += s;
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

void List(Out& out, const render::DisplayList& list) {
  const render::Box frame = render::PictureFrame(list, kMarginFraction);
  out.Point(frame.min);
  out.Point(frame.max);
  out.Count(list.fills.size());
  for (const render::Fill& f : list.fills) {
    out.Colour(f.colour);
    out.Count(f.rings.size());
    for (const auto& ring : f.rings) out.Points(ring);
  }
  out.Count(list.polylines.size());
  for (const render::Polyline& p : list.polylines) {
    out.Colour(p.colour);
    out.U32(p.closed ? 1 : 0);
    out.Points(p.points);
  }
  out.Count(list.points.size());
  for (const render::PointMark& p : list.points) {
    out.Colour(p.colour);
    out.Point(p.at);
  }
  out.Count(list.texts.size());
  for (const render::TextItem& t : list.texts) {
    out.Colour(t.colour);
    out.Point(t.anchor);
    for (const double v : {t.angle, t.height, t.width, t.length}) out.F64(v);
    out.Text(t.text);
    out.Text(t.font);
  }
}

}  // namespace

std::string PreviewBytes(const render::BeforeAndAfter& preview) {
  Out out;
  List(out, preview.before);
  List(out, preview.after);
  out.Count(preview.insertsDissolved);
  // bytes() returns a reference, so without the move the whole buffer would be copied.
  return std::move(out.bytes());
}

}  // namespace quorrin::web
