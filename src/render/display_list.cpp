/*
 * Flattens a drawing into coloured shapes in one coordinate system, together with the box that
 * encloses them. Resolve runs a Resolver once over the drawing's own entity order: Visit charges
 * each record to the budget, and the Draw overload for its type turns it into shapes. A block
 * insert leads back through Walk into its definition's entities, with the placements multiplied on
 * the way down. Placement and depth travel as arguments, while the budget flag, the stack of open
 * definitions and the output are shared by the whole run. Shapes are placed first, then tested for
 * finite coordinates, and only then added to the bounds and the lists.
 */
#include "render/display_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "expand/expand_part_figures.h"
#include "jww/block_usage.h"
#include "jww/entity_kinds.h"
#include "jww/string_forms.h"
#include "util/portable_math.h"

namespace quorrin::render {

namespace {

constexpr double kPi = std::numbers::pi;
// Sampling step of ellipses: the chord of a circle strays from its arc by r·(1 - cos(step/2)),
// under 1/4000 of the radius.
constexpr double kEllipseStep = 2 * kPi / 144;

// Pen colours 1..9 as seen on a white page (yellow and the pale ones darkened to stay legible).
constexpr std::array<Rgb, 10> kPenPalette = {{
    {0, 0, 0},        // 0: none given
    {0, 150, 210},    // 1: light blue
    {0, 0, 0},        // 2: black (white on a dark screen)
    {0, 150, 0},      // 3: green
    {190, 160, 0},    // 4: yellow
    {200, 0, 200},    // 5: magenta
    {0, 0, 230},      // 6: blue
    {0, 120, 120},    // 7: dark cyan
    {220, 0, 0},      // 8: red
    {128, 128, 128},  // 9: grey
}};

// The sixteen standard SXF colours, pen colours 101..116; white is drawn black on a white page.
constexpr std::array<Rgb, 16> kSxfPalette = {{
    {0, 0, 0},       {255, 0, 0},     {0, 160, 0},     {0, 0, 255},     {190, 160, 0},   {255, 0, 255},
    {0, 170, 200},   {0, 0, 0},       {192, 0, 128},   {128, 64, 0},    {255, 128, 0},   {96, 192, 64},
    {64, 128, 255},  {150, 110, 220}, {160, 160, 160}, {90, 90, 90},
}};

constexpr std::uint16_t kFirstSxfColour = 101;
constexpr std::uint16_t kLastStandardSxfColour = 116;
constexpr std::uint16_t kLastSxfColour = 356;


// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
Rgb FromColorRef(std::uint32_t c) {
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF), static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool AllFinite(const std::vector<Vec2>& ps) { return std::all_of(ps.begin(), ps.end(), Finite); }

// The result applies `inner` first, then `outer`, and the order matters. With an outer scale of 2
// and shift of 10, and an inner shift of 3, x = 1 goes to 4 and then to 18; the composed form has
// scale 2 and shift 2 * 3 + 10 = 16, which also gives 18. The other way round it would be 15.
Placement Compose(const Placement& outer, const Placement& inner) {
  Placement r;
  r.m11 = outer.m11 * inner.m11 + outer.m12 * inner.m21;
  r.m12 = outer.m11 * inner.m12 + outer.m12 * inner.m22;
  r.m21 = outer.m21 * inner.m11 + outer.m22 * inner.m21;
  r.m22 = outer.m21 * inner.m12 + outer.m22 * inner.m22;
  const Vec2 t = Apply(outer, {inner.tx, inner.ty});
  r.tx = t.x;
  r.ty = t.y;
  return r;
}

// A sweep of zero counts as a whole turn, like one of 2π or more in either direction. The small
// tolerance catches a turn that rounding left just short.
bool IsFullSweep(double sweep) {
  constexpr double kTurn = 2 * kPi - 1e-14;
  return std::fabs(sweep) <= 1e-14 || sweep >= kTurn || sweep <= -kTurn;
}

// Both signs are needed: a text that starts with "^@BM" but holds no comma is drawn as ordinary
// text.
bool IsImageText(std::string_view text) { return text.starts_with("^@BM") && text.find(',') != std::string_view::npos; }

class Resolver {
 public:
  Resolver(const TJwwData& d, std::size_t budget) : d_(d), shown_(IndexDefinitionsByNumber(d.blockDefs)), budget_(budget) {}

  DisplayList Go() {
    const std::vector<TEntJwwRef>& order = d_.entityIndex;
    for (std::size_t i = 0; i < order.size(); ++i) {
      // Top-level entities start with the default placement at depth 0, and their references index
      // the drawing's own arrays.
      Visit(order[i], d_, Placement{}, 0);
      if (spent_) {
        // The count starts at entity i itself, which may have been drawn in part. With ten plain
        // entities and a budget of 4, the fifth finds the budget used up and 6 are reported.
        out_.cutByBudget = static_cast<std::size_t>(std::count_if(order.begin() + static_cast<std::ptrdiff_t>(i), order.end(),
                                                                  [](const TEntJwwRef& e) { return IsEntityKind(e.kind); }));
        break;
      }
    }
    // The result is moved out, so a Resolver is good for one call of Go.
    return std::move(out_);
  }

 private:
  // References in `order` are positions in the arrays of `a`, so the two must come from the same
  // owner, be it the drawing or one definition.
  void Walk(const std::vector<TEntJwwRef>& order, const TEntityArrays& a, const Placement& p, int depth) {
    for (const TEntJwwRef& e : order) {
      if (spent_) return;
      Visit(e, a, p, depth);
    }
  }

  void Visit(const TEntJwwRef& e, const TEntityArrays& a, const Placement& p, int depth) {
    VisitRecord(a, e, [&](const auto& r) {
      // Tested before drawing, so a drawing that needs exactly the budget is complete and reports
      // no cut. An entity is counted even if its shape is dropped later.
      if (out_.drawn == budget_) {
        spent_ = true;
        return;
      }
      ++out_.drawn;
      Draw(r, p, depth);
    });
  }

  // The generic lambda in Visit picks among these overloads by record type. The depth matters to
  // inserts alone; the others take it so that one call fits them all.
  void Draw(const TEntJwwSen& r, const Placement& p, int) { Line(r, p); }
  void Draw(const TEntJwwEnko& r, const Placement& p, int) { Arc(r, p); }
  void Draw(const TEntJwwTen& r, const Placement& p, int) { Point(r, p); }
  void Draw(const TEntJwwMoji& r, const Placement& p, int) { Text(r, p); }
  void Draw(const TEntJwwSunpou& r, const Placement& p, int) { Dimension(r, p); }
  void Draw(const TEntJwwSolid& r, const Placement& p, int) { Solid(r, p); }
  void Draw(const TEntJwwBlock& r, const Placement& p, int depth) { Insert(r, p, depth); }

  void Line(const TEntJwwSen& l, const Placement& p) {
    AddPolyline({Apply(p, {l.startX, l.startY}), Apply(p, {l.endX, l.endY})}, false, PenColour(d_, l.common.penColor));
  }

  void Arc(const TEntJwwEnko& a, const Placement& p) {
    // The same flag goes to the sampling and to the polyline: a full circle is sampled without
    // repeating its first point, so it has to be marked closed or a gap would show.
    const bool full = a.isFullCircle == 1;
    AddPolyline(SampleEllipse({a.centerX, a.centerY}, a.radius, a.flatness, a.tiltAngle, a.startAngle, a.arcAngle, full, p), full,
                PenColour(d_, a.common.penColor));
  }

  void Point(const TEntJwwTen& t, const Placement& p) { AddPoint(Apply(p, {t.x, t.y}), PenColour(d_, t.common.penColor)); }

  void Text(const TEntJwwMoji& t, const Placement& p) {
    if (IsImageText(t.text.bytes)) {
      ++out_.imageTexts;
      return;
    }
    const double a = t.angle * kPi / 180;
    const Vec2 u{portable::Cos(a), portable::Sin(a)};
    const Vec2 start{t.startX, t.startY};
    double w = t.sizeX, h = t.sizeY;
    // Done before anything is measured, since the length below is worked out from the width.
    if (t.common.flags & kTextSizesExchanged) std::swap(w, h);
    TextItem item;
    item.text = DisplayText(t.text);
    item.font = DisplayText(t.fontName);
    item.colour = PenColour(d_, t.common.penColor);
    // Under a mere shift the stored angle and sizes are taken over unchanged, which spares them
    // the rounding of a trip through sine, cosine and back.
    if (IsIdentityLinear(p)) {
      item.anchor = Apply(p, start);
      item.angle = t.angle;
      item.width = w;
      item.height = h;
      item.length = TextWidth(t.text.bytes, w, t.spacing);
    } else {
      // The baseline's direction and the sizes measured in the placed drawing; a mirrored text
      // is turned to read forward from the image of its end, as the expansion places it.
      const Vec2 along = Linear(p, u);
      const double stretch = portable::Hypot(along.x, along.y);
      // Written this way round, the test also stops NaN. A baseline squeezed to nothing has no
      // direction, and the height below is divided by its stretch.
      if (!(stretch > 0)) return;
      item.width = w * stretch;
      // The determinant is the change in area; divided by the stretch along the baseline it leaves
      // the stretch across it. For level text scaled by 2 in x and 3 in y that is 6 / 2 = 3.
      item.height = h * std::fabs(Determinant(p)) / stretch;
      const double spacing = t.spacing * stretch;
      item.length = TextWidth(t.text.bytes, item.width, spacing);
      item.anchor = Apply(p, start);
      Vec2 direction = along;
      // Mirrored in x, a text from 0 to 10 lands on 0 to -10. Its end, -10, becomes the anchor and
      // the direction points back to the old start, so the angle is 0 and not 180.
      if (p.m11 * p.m22 < 0) {
        const Vec2 end = Apply(p, {t.endX, t.endY});
        // If the end falls on the start there is no direction to take from them, and the one
        // measured from the baseline stays.
        if (Distance(end, item.anchor) > 0) {
          // The direction needs the old anchor, so it is taken before the anchor is replaced.
          direction = item.anchor - end;
          item.anchor = end;
        }
      }
      item.angle = DirectionAngle(direction) * 180 / kPi;
    }
    AddText(std::move(item));
  }

  void Dimension(const TEntJwwSunpou& s, const Placement& p) {
    // The parts are drawn directly and not through Visit, so a dimension costs the budget one
    // entity however many shapes it yields.
    Line(s.line, p);
    Text(s.label, p);
    if (s.sxfMode == 0) return;
    Line(s.subLine1, p);
    Line(s.subLine2, p);
    for (const TEntJwwTen* t : {&s.subPoint1, &s.subPoint2, &s.subPoint3, &s.subPoint4}) Point(*t, p);
  }

  void Solid(const TEntJwwSolid& s, const Placement& p) {
    const Rgb colour = SolidColour(d_, s);
    // The pen style decides how the point fields are read. For arcs and rings point1 is the
    // centre, point2X the radius, point2Y the flatness, point3X the tilt, point3Y the start and
    // point4X the sweep; point4Y is a mode for arcs and the inner radius for rings. For other
    // styles the four points are corners.
    const std::uint8_t style = s.common.penStyle;
    const Vec2 centre{s.point1X, s.point1Y};
    Fill fill;
    fill.colour = colour;
    if (style == kArcSolid || style == kArcSolidAnyMode) {
      const double mode = std::trunc(s.point4Y);
      // kArcSolid is whole only in the one mode, while the other style is whole in any mode but 0.
      // The fraction is cut off first, so 0.9 counts as 0.
      const bool full = style == kArcSolid ? mode == kFullArcSolidMode : mode != 0;
      std::vector<Vec2> ring = SampleEllipse(centre, s.point2X, s.point2Y, s.point3X, s.point3Y, s.point4X, full, p);
      // A part of an ellipse is filled as the sector it cuts from the centre.
      if (!full) ring.push_back(Apply(p, centre));
      fill.rings.push_back(std::move(ring));
    } else if (style == kRingSolid || style == kEvenRingSolid) {
      const bool full = IsFullSweep(s.point4X);
      double innerFlatness = s.point2Y;
      if (style == kEvenRingSolid && s.point4Y != 0) {
        // Gives the inner ellipse the flatness that keeps the band equally wide on both axes. With
        // radius 10, flatness 0.6 and inner radius 8, q = (6 - 10) / 8 + 1 = 0.5: the inner half
        // axes are 8 and 4 against 10 and 6, a gap of 2 on each. If q is not positive, the outer
        // flatness is kept.
        const double q = (s.point2X * s.point2Y - s.point2X) / s.point4Y + 1;
        if (q > 1e-14) innerFlatness = q;
      }
      std::vector<Vec2> outer = SampleEllipse(centre, s.point2X, s.point2Y, s.point3X, s.point3Y, s.point4X, full, p);
      std::vector<Vec2> inner = SampleEllipse(centre, s.point4Y, innerFlatness, s.point3X, s.point3Y, s.point4X, full, p);
      if (full) {
        // Two separate rings, so the even-odd rule leaves the inner one open as a hole.
        fill.rings.push_back(std::move(outer));
        fill.rings.push_back(std::move(inner));
      } else {
        // The inner arc is added backwards, which makes one outline: out along one arc and back
        // along the other. In the same direction the outline would cross itself.
        outer.insert(outer.end(), inner.rbegin(), inner.rend());
        fill.rings.push_back(std::move(outer));
      }
    } else {
      fill.rings.push_back({Apply(p, {s.point1X, s.point1Y}), Apply(p, {s.point2X, s.point2Y}), Apply(p, {s.point3X, s.point3Y}),
                            Apply(p, {s.point4X, s.point4Y})});
    }
    // All rings are tested before the bounds are touched, so a dropped fill leaves no trace in
    // them.
    for (const auto& ring : fill.rings)
      if (!AllFinite(ring)) return;
    for (const auto& ring : fill.rings)
      for (Vec2 q : ring) out_.bounds.Add(q);
    out_.fills.push_back(std::move(fill));
  }

  void Insert(const TEntJwwBlock& b, const Placement& p, int depth) {
    const auto found = shown_.find(b.blockNumber);
    if (found == shown_.end()) {
      ++out_.missingBlocks;
      return;
    }
    const std::size_t def = found->second;
    // The stack holds only definitions still open, so a block may appear many times side by side.
    // If A inserts B and B inserts A, the second A is cut.
    if (depth >= kMaxInsertDepth || std::find(stack_.begin(), stack_.end(), def) != stack_.end()) {
      ++out_.cutNesting;
      return;
    }
    stack_.push_back(def);
    const TEntJwwBlockDef& d = d_.blockDefs[def];
    // The insert's placement is the inner one: a definition's entities go through it first, then
    // through the placement of whatever holds the insert. The pop below must follow in every case,
    // or later inserts of this block would be taken for a loop.
    Walk(d.entities, d, Compose(p, InsertPlacementOf(b, nullptr)), depth + 1);
    stack_.pop_back();
  }

  void AddPolyline(std::vector<Vec2> points, bool closed, Rgb colour) {
    // Also drops the empty list that SampleEllipse returns for an angle that is not finite.
    if (points.size() < 2 || !AllFinite(points)) return;
    for (Vec2 q : points) out_.bounds.Add(q);
    out_.polylines.push_back({std::move(points), closed, colour});
  }

  void AddPoint(Vec2 at, Rgb colour) {
    if (!Finite(at)) return;
    out_.bounds.Add(at);
    out_.points.push_back({at, colour});
  }

  void AddText(TextItem item) {
    const double a = item.angle * kPi / 180;
    const Vec2 along{portable::Cos(a), portable::Sin(a)};
    const Vec2 up{-along.y, along.x};
    // The corners are the anchor moved by the length along the baseline, by the height at right
    // angles to it, and by both, so a tilted text still gets a box that holds its line.
    const std::array<Vec2, 4> corners = {item.anchor, item.anchor + item.length * along, item.anchor + item.height * up,
                                         item.anchor + item.length * along + item.height * up};
    // The width plays no part in the corners, so their own test would miss a bad one.
    if (!std::isfinite(item.angle) || !std::isfinite(item.height) || !std::isfinite(item.width) || !std::isfinite(item.length)) return;
    for (Vec2 c : corners)
      if (!Finite(c)) return;
    for (Vec2 c : corners) out_.bounds.Add(c);
    out_.texts.push_back(std::move(item));
  }

  // Held by reference: the drawing must outlive the Resolver and stay unchanged while it runs,
  // since shown_ and stack_ hold positions in its blockDefs.
  const TJwwData& d_;
  const std::unordered_map<std::uint32_t, std::size_t> shown_;
  const std::size_t budget_;
  bool spent_ = false;  // an entity was left undrawn for want of budget: drawing stops
  std::vector<std::size_t> stack_;  // the definitions being walked, outermost first
  DisplayList out_;
};

}  // namespace

void Box::Add(Vec2 p) {
  // The first point replaces the initial zeros, so that the origin does not count as part of a
  // drawing that lies far from it. A NaN arriving first would stay for good, which is why callers
  // test for finite values beforehand.
  if (empty) {
    min = max = p;
    empty = false;
    return;
  }
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

Rgb PenColour(const TJwwData& d, std::uint16_t penColor) {
  if (penColor < kPenPalette.size()) return kPenPalette[penColor];
  if (penColor >= kFirstSxfColour && penColor <= kLastStandardSxfColour) return kSxfPalette[penColor - kFirstSxfColour];
  if (penColor > kLastStandardSxfColour && penColor <= kLastSxfColour) {
    // Code 117 reads entry 17 of the drawing's table. If the table is too short for the code, the
    // colour falls through to black.
    const std::size_t k = penColor - (kFirstSxfColour - 1);
    if (k < d.sxfColors.size()) return FromColorRef(d.sxfColors[k].word1);
  }
  return {};
}

Rgb SolidColour(const TJwwData& d, const TEntJwwSolid& s) {
  return s.common.penColor == kSolidOwnColor ? FromColorRef(s.solidColor) : PenColour(d, s.common.penColor);
}

std::vector<Vec2> SampleEllipse(Vec2 centre, double radius, double flatness, double tilt, double start, double sweep, bool full,
                                const Placement& p) {
  // Done before the test for finite values, so a full ellipse is drawn whatever its start and
  // sweep hold.
  if (full) {
    start = 0;
    sweep = 2 * kPi;
  }
  // A NaN would pass through the clamp below, and converting it to an integer is undefined.
  if (!std::isfinite(sweep) || !std::isfinite(start)) return {};
  // Closed figures repeat no point: the painter closes them.
  const auto steps = static_cast<std::size_t>(std::clamp(std::ceil(std::fabs(sweep) / kEllipseStep), 1.0, 4096.0));
  // An open arc needs both ends: a sweep of 1 radian takes 23 steps and so 24 points. At least one
  // step is made, so a zero sweep gives the same point twice; beyond 4096 steps the chords get
  // longer instead.
  const std::size_t count = full ? steps : steps + 1;
  const double b = radius * flatness;
  const double ct = portable::Cos(tilt), st = portable::Sin(tilt);
  std::vector<Vec2> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each angle is worked out from the start and not from the one before, so rounding does not
    // pile up over the steps. A negative sweep simply runs the other way.
    const double theta = start + sweep * static_cast<double>(i) / static_cast<double>(steps);
    const double x = radius * portable::Cos(theta), y = b * portable::Sin(theta);
    points.push_back(Apply(p, {centre.x + ct * x - st * y, centre.y + st * x + ct * y}));
  }
  return points;
}

DisplayList Resolve(const TJwwData& d, std::size_t budget) { return Resolver(d, budget).Go(); }

}  // namespace quorrin::render
