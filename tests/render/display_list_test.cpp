// The display list on geometry: inserts resolved through nested, scaled, turned and mirrored
// placements; sampled arcs on their ellipses; texts at their anchor, angle and size; solids and
// their arc and ring forms; colours; what is left out and why.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "jww_test_util.h"
#include "render/before_after.h"
#include "render/display_list.h"
#include "support/jww_bytes.h"

namespace quorrin::test {
namespace {

using render::DisplayList;
using render::Resolve;
constexpr double kPi = std::numbers::pi;

// Parses the bytes and resolves them with the default budget. A failed read is recorded by
// EXPECT_TRUE but does not stop the run, so the tests built on this check their list sizes with
// ASSERT before indexing. When keep is given it receives a copy of the parsed drawing, which a
// test may then change without touching the returned list.
DisplayList ResolveBytes(const std::string& bytes, TJwwData* keep = nullptr) {
  TJwwData d;
  EXPECT_TRUE(Reads(d, bytes));
  DisplayList list = Resolve(d);
  if (keep) *keep = d;
  return list;
}

// Compares each coordinate on its own with an absolute tolerance of 1e-9, enough to absorb the
// rounding of sines and cosines at the small coordinates used here. Failures are not fatal, so
// both coordinates are reported under the same label.
void ExpectNear(Vec2 got, Vec2 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

// An insert at (100, 50), twice as large and turned a quarter, of a block holding a line and an
// insert at (5, 0) stretched three times along y of a block holding a line and a point.
std::string NestedInserts(double outerScaleX = 2) {
  // The builder appends in call order, and the counts are given by hand: Entities(1) must match
  // the one insert that follows, and the 2 in each BlockDef the entities chained after it. Adding
  // an entity here means raising its count, and also the budgets of 5 and 4 in the budget test,
  // which rest on this drawing's total.
  JwwFile f(600);
  f.Entities(1).Insert(1, 100, 50, outerScaleX, 2, kPi / 2);
  f.BlockDefs(2);
  f.BlockDef(1, "outer", 2).Line(0, 0, 10, 0).Insert(2, 5, 0, 1, 3, 0);
  f.BlockDef(2, "inner", 2).Line(0, 0, 1, 1).Point(PointSpec{.x = 1, .y = 0});
  return f.b.data;
}

// Checks that the placement of an inner insert is applied first and that of the outer one after
// it. Scales that differ between x and y, together with a quarter turn, make a swapped order give
// other coordinates.
TEST(DisplayList, InsertsResolveThroughTheirComposedPlacements) {
  // The inner line's end, (1, 1), becomes (5 + 1, 3·1) = (6, 3) in block 1 and then (100 - 2·3, 50
  // + 2·6) = (94, 62) in the drawing. With the outer x scale at -2 only the second coordinate
  // changes, to 50 - 12 = 38.
  const struct {
    const char* what;
    double outerScaleX;
    Vec2 outerLine[2], innerLine[2], innerPoint;
  } cases[] = {
      // (x, y) of block 1 goes to (100 - 2y, 50 + sx·x); (x, y) of block 2 to block 1's (5 + x, 3y).
      {"scaled and turned, nested twice", 2, {{100, 50}, {100, 70}}, {{100, 60}, {94, 62}}, {100, 62}},
      // A mirror in the outer insert: block 1's x runs the other way.
      {"mirrored outside", -2, {{100, 50}, {100, 30}}, {{100, 40}, {94, 38}}, {100, 38}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DisplayList list = ResolveBytes(NestedInserts(c.outerScaleX));
    // These sizes are asserted because the lines below index into the lists. The order is fixed
    // too: block 1 holds its line before its insert, so the outer line comes first.
    ASSERT_EQ(list.polylines.size(), 2u);
    ASSERT_EQ(list.points.size(), 1u);
    ExpectNear(list.polylines[0].points.at(0), c.outerLine[0], "outer line start");
    ExpectNear(list.polylines[0].points.at(1), c.outerLine[1], "outer line end");
    ExpectNear(list.polylines[1].points.at(0), c.innerLine[0], "inner line start");
    ExpectNear(list.polylines[1].points.at(1), c.innerLine[1], "inner line end");
    ExpectNear(list.points[0].at, c.innerPoint, "inner point");
    EXPECT_EQ(list.missingBlocks + list.cutNesting, 0u);
  }
}

// Two ways a walk through inserts could fail to end or go too deep: blocks that lead back to
// themselves, and a chain longer than the depth limit. Each is cut and counted while everything
// else is still drawn.
TEST(DisplayList, BlocksThatHoldThemselvesOrAreMissingEndTheWalk) {
  JwwFile f(600);
  // Insert 1 draws its line, enters block 2, and meets block 1 again, which is still open: that is
  // the one cut. Insert 7 finds no block and counts as missing. The last line follows both, so it
  // shows that neither ends the rest of the drawing.
  f.Entities(3).Insert(1, 0, 0).Insert(7, 0, 0).Line(0, 0, 1, 0);
  f.BlockDefs(2);
  f.BlockDef(1, "loop", 2).Line(0, 0, 0, 1).Insert(2, 1, 1);
  f.BlockDef(2, "back", 1).Insert(1, 1, 1);  // holds the block that holds it
  const DisplayList list = ResolveBytes(f.b.data);
  EXPECT_EQ(list.polylines.size(), 2u) << "the looping block's line once, and the drawing's own line";
  EXPECT_EQ(list.cutNesting, 1u);
  EXPECT_EQ(list.missingBlocks, 1u) << "number 7 names no block";

  JwwFile deep(600);
  deep.Entities(1).Insert(1, 0, 0);
  // Five levels more than the limit, so that the cut comes from the depth and not from the chain
  // running out. No block repeats here, so the check for blocks holding themselves plays no part.
  const int levels = render::kMaxInsertDepth + 5;
  deep.BlockDefs(static_cast<std::uint32_t>(levels));
  for (int i = 1; i <= levels; ++i) {
    // Every block but the last holds a line and the insert appended just below, hence a count of
    // 2; the last holds its line alone. The count has to agree with that condition.
    deep.BlockDef(static_cast<std::uint32_t>(i), "level" + std::to_string(i), i < levels ? 2 : 1).Line(0, 0, 1, 0);
    if (i < levels) deep.Insert(static_cast<std::uint32_t>(i + 1), 1, 0);
  }
  const DisplayList chain = ResolveBytes(deep.b.data);
  EXPECT_EQ(chain.polylines.size(), static_cast<std::size_t>(render::kMaxInsertDepth));
  EXPECT_EQ(chain.cutNesting, 1u);
  // The drawing's insert stands at 0 and each further one adds 1 to x, so the block at level i
  // starts at i - 1 and its line ends at i. The last line drawn belongs to level kMaxInsertDepth
  // and ends at that x.
  ExpectNear(chain.polylines.back().points[1], {render::kMaxInsertDepth * 1.0, 0}, "each level one unit further");
}

// Blocks each inserting the next twice, `levels` deep, between two lines of the drawing: the nesting
// limit does not bound what they show (2^32 lines here), the budget does.
std::string DoublingBlocks(int levels) {
  // Block n is reached along 2^(n-1) paths, since each level inserts the next one twice, at x
  // offsets 0 and 1. The file itself grows only by three entities a level, so it stays small
  // however much it would show.
  JwwFile f(600);
  f.Entities(3).Line(-5, 0, -4, 0).Insert(1, 0, 0).Line(0, 0, 0, 1);
  f.BlockDefs(static_cast<std::uint32_t>(levels));
  for (int i = 1; i <= levels; ++i) {
    const auto n = static_cast<std::uint32_t>(i);
    f.BlockDef(n, "level" + std::to_string(i), i < levels ? 3 : 1).Line(0, 0, 1, 0);
    if (i < levels) f.Insert(n + 1, 0, 1).Insert(n + 1, 1, 1);
  }
  return f.b.data;
}

TEST(DisplayList, DrawingStopsAtItsBudgetAndSaysSo) {
  TJwwData doubling, nested;
  // Both drawings are parsed once and outlive the cases, which hold references to them.
  ASSERT_TRUE(Reads(doubling, DoublingBlocks(40)));
  ASSERT_TRUE(Reads(nested, NestedInserts()));  // 5 entities: an insert, a line and an insert, a line and a point
  // Inserts spend the budget as well as visible entities: the nested drawing needs all 5 for two
  // lines, one point and two inserts. With 4 one entity is left out. The doubling blocks leave
  // billions undrawn yet expect a cut of 2, so cutByBudget must not be read as the number of
  // entities not drawn.
  const struct {
    const char* what;
    const TJwwData& d;
    std::size_t budget;
    std::size_t drawn, cut;
  } cases[] = {
      {"40 doubling blocks, the picture's own budget", doubling, render::kDrawingBudget, render::kDrawingBudget, 2},
      {"40 doubling blocks, a small budget", doubling, 1000, 1000, 2},
      {"a budget the drawing just fits", nested, 5, 5, 0},
      {"a budget one short", nested, 4, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DisplayList list = Resolve(c.d, c.budget);
    EXPECT_EQ(list.drawn, c.drawn);
    EXPECT_EQ(list.cutByBudget, c.cut);
    // An upper bound only, because the inserts that were walked are part of drawn but leave no
    // item of their own in the list.
    EXPECT_LE(list.polylines.size() + list.points.size(), c.budget);
    ASSERT_FALSE(list.polylines.empty());
    EXPECT_FALSE(list.bounds.empty) << "what was drawn is shown";
  }
  const DisplayList small = Resolve(doubling, 1000);
  ExpectNear(small.polylines.front().points.at(0), {-5, 0}, "the drawing's first line is drawn");
  // The integer division gives 333. Each block holds its line before its two inserts, so stopping
  // part way through leaves at least one line for every three entities spent.
  EXPECT_GE(small.polylines.size(), 1000u / 3) << "a line and two inserts in each block: a third of what was drawn are lines";
}

// The note has two independent parts. The first says either that there are no part figures or how
// many placements were dissolved; the second, in brackets, appears once the picture after the
// conversion was cut by its budget.
TEST(DisplayList, ThePreviewsNoteSaysWhatWasDissolvedAndWhereDrawingStopped) {
  render::BeforeAndAfter pictures;
  EXPECT_EQ(render::PreviewNote(pictures), "部品図形はありません");
  pictures.insertsDissolved = 3;
  EXPECT_EQ(render::PreviewNote(pictures), "部品図形の配置 3 個を分解");
  TJwwData doubling;
  ASSERT_TRUE(Reads(doubling, DoublingBlocks(40)));
  // Only the after picture is replaced, and that is enough for the bracketed part. The 1000 in the
  // text is the number of entities drawn, here equal to the budget passed.
  pictures.after = Resolve(doubling, 1000);
  EXPECT_EQ(render::PreviewNote(pictures), "部品図形の配置 3 個を分解（図形が多すぎるため、表示は最初の 1000 個まで）");
}

// The point of an ellipse's parameter θ, as the drawing defines it.
Vec2 EllipsePoint(Vec2 c, double a, double f, double tilt, double theta) {
  // The parameter is not the angle seen from the centre unless the ellipse is a circle: with a =
  // 8, f = 0.5 and θ = π/4 the point is about (5.66, 2.83), which lies at some 26.6 degrees. The
  // flattening comes first, then the tilt, then the move to the centre.
  const double x = a * std::cos(theta), y = a * f * std::sin(theta);
  return {c.x + std::cos(tilt) * x - std::sin(tilt) * y, c.y + std::sin(tilt) * x + std::cos(tilt) * y};
}

TEST(DisplayList, ArcsAreSampledOnTheirEllipses) {
  // Only a full flag of 1 makes a closed ellipse, and its start and sweep are then ignored: both
  // are 0 in those cases and the whole turn is still expected. Every other flag value used here
  // gives an open arc.
  const struct {
    const char* what;
    double cx, cy, r, start, sweep, tilt, flat;
    std::uint32_t full;
    bool inInsert;  // placed by an insert at (7, -3), scales 2 and 0.5, turned 0.4
  } cases[] = {
      {"circle", 10, 20, 5, 0, 0, 0, 1, 1, false},
      {"tilted ellipse", -4, 2, 8, 0, 0, 0.3, 0.5, 1, false},
      {"arc", 0, 0, 3, 0.5, 2.0, 0, 1, 0, false},
      {"arc of negative sweep on a tilted ellipse", 1, 1, 6, 1.0, -2.5, 1.2, 0.25, 0, false},
      {"full flag 2 is an arc", 0, 0, 3, 0, kPi / 2, 0, 1, 2, false},
      {"arc in a stretched, turned insert", 2, 3, 4, 0.2, 4.0, 0.7, 0.6, 0, true},
  };
  // The same insert as the one written to the file in the loop, but with the arguments in another
  // order: scales, turn, then position. Changing one without the other makes the arc in the insert
  // fail.
  const Placement insert = InsertPlacement(2, 0.5, 0.4, 7, -3);
  const double det = Determinant(insert);
  // Inverts the placement: the translation is taken off first, then the inverse of the 2 by 2
  // matrix is applied. It needs a determinant other than zero, so neither scale may be 0; here it
  // is 2·0.5 = 1. Working backwards lets an arc in a stretched insert be checked against the plain
  // ellipse of its block.
  const auto back = [&](Vec2 p) {  // drawing point to the block's own coordinates
    const double x = p.x - insert.tx, y = p.y - insert.ty;
    return Vec2{(insert.m22 * x - insert.m12 * y) / det, (-insert.m21 * x + insert.m11 * y) / det};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(600);
    if (c.inInsert) {
      f.Entities(1).Insert(1, 7, -3, 2, 0.5, 0.4);
      f.BlockDefs(1).BlockDef(1, "b", 1).Arc(c.cx, c.cy, c.r, c.start, c.sweep, c.tilt, c.flat, c.full);
    } else {
      f.Entities(1).Arc(c.cx, c.cy, c.r, c.start, c.sweep, c.tilt, c.flat, c.full).BlockDefs(0);
    }
    const DisplayList list = ResolveBytes(f.b.data);
    ASSERT_EQ(list.polylines.size(), 1u);
    const render::Polyline& line = list.polylines[0];
    EXPECT_EQ(line.closed, c.full == 1);
    const double b = c.r * c.flat;
    for (Vec2 p : line.points) {
      const Vec2 q = c.inInsert ? back(p) : p;
      const double dx = q.x - c.cx, dy = q.y - c.cy;
      // Turns the offset from the centre back by the tilt, so that u runs along the axis of length
      // r and v along the one of length r·flat. A point on the ellipse then gives (u/r)² + (v/b)²
      // = 1.
      const double u = std::cos(c.tilt) * dx + std::sin(c.tilt) * dy, v = -std::sin(c.tilt) * dx + std::cos(c.tilt) * dy;
      EXPECT_NEAR(u * u / (c.r * c.r) + v * v / (b * b), 1.0, 1e-9) << p.x << ", " << p.y;
    }
    const double sweep = c.full == 1 ? 2 * kPi : c.sweep;
    // A sweep of 2.0 gives 45.8 steps, rounded up to 46, and so 47 points with both ends; -2.5
    // gives 58 steps by its absolute value. A full ellipse has 144 steps and 144 points, as its
    // closed flag stands for the last side and the start is not repeated. The insert's scales do
    // not alter the count.
    const std::size_t expected = static_cast<std::size_t>(std::ceil(std::fabs(sweep) / (2 * kPi / 144)));
    EXPECT_EQ(line.points.size(), c.full == 1 ? expected : expected + 1) << "no step longer than 1/144 of a turn";
    if (c.full != 1) {
      const Vec2 first = c.inInsert ? back(line.points.front()) : line.points.front();
      const Vec2 last = c.inInsert ? back(line.points.back()) : line.points.back();
      ExpectNear(first, EllipsePoint({c.cx, c.cy}, c.r, c.flat, c.tilt, c.start), "starts at the start parameter");
      ExpectNear(last, EllipsePoint({c.cx, c.cy}, c.r, c.flat, c.tilt, c.start + c.sweep), "ends at start + sweep");
    }
  }
}

// A text's angle is in degrees while an insert's turn is in radians, so a quarter turn adds 90 to
// the 30 of the text.
TEST(DisplayList, TextsAtTheirAnchorAngleAndSize) {
  // 図面A in Shift-JIS: two full-width characters and one half-width.
  const std::string sjis = "\x90\x7d\x96\xca" "A";
  // In the second case the anchor (10, 20) goes to (100 - 2·20, 50 + 2·10), the angle to 30 + 90,
  // and height and width double. In the third it goes to (100 + 10, 50 + 3·20). A height of 0
  // marks the case whose sizes are compared in the else branch.
  const struct {
    const char* what;
    bool inInsert;
    double sx, sy, rotation;
    Vec2 anchor;
    double angle, height, width;
  } cases[] = {
      {"at the top level", false, 1, 1, 0, {10, 20}, 30, 3, 2},
      {"in an insert turned a quarter, twice as large", true, 2, 2, kPi / 2, {100 - 40, 50 + 20}, 120, 6, 4},
      {"in an insert stretched along y only", true, 1, 3, 0, {110, 110}, 0, 0, 0},  // sizes checked below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(600);
    // Only the third case gets angle 0. Its baseline then lies along x, so a stretch along y
    // changes the height alone; at 30 degrees the stretch would affect the angle and the width as
    // well.
    const TextSpec text{.startX = 10, .startY = 20, .endX = 20, .endY = 20, .sizeX = 2, .sizeY = 3, .spacing = 0.5,
                        .angle = c.inInsert && c.rotation == 0 ? 0.0 : 30.0, .text = sjis};
    if (c.inInsert) {
      f.Entities(1).Insert(1, 100, 50, c.sx, c.sy, c.rotation);
      f.BlockDefs(1).BlockDef(1, "t", 1).Text(text);
    } else {
      f.Entities(1).Text(text).BlockDefs(0);
    }
    const DisplayList list = ResolveBytes(f.b.data);
    ASSERT_EQ(list.texts.size(), 1u);
    const render::TextItem& t = list.texts[0];
    EXPECT_EQ(t.text, "図面A");
    EXPECT_EQ(t.font, "ＭＳ ゴシック");
    ExpectNear(t.anchor, c.anchor, "anchor");
    EXPECT_NEAR(t.angle, c.angle, 1e-9);
    if (c.height > 0) {
      EXPECT_NEAR(t.height, c.height, 1e-9);
      EXPECT_NEAR(t.width, c.width, 1e-9);
      // The spacing has to grow with the characters: 0.5 at the original width of 2, and 1.0 when
      // the insert doubles the width to 4.
      EXPECT_NEAR(t.length, TextWidth(sjis, c.width, 0.5 * c.width / 2), 1e-9) << "two full, one half width, gaps between";
    } else {
      EXPECT_NEAR(t.height, 9, 1e-9) << "stretched across the baseline";
      EXPECT_NEAR(t.width, 2, 1e-9) << "not along it";
    }
  }
}

// Mirroring x takes the text's line from 0..10 to 0..-10. Anchoring at the image of the start
// would make it run backwards, at 180 degrees; anchoring at the image of the end, (-10, 0), lets
// it cover the same stretch at angle 0.
TEST(DisplayList, AMirroredTextReadsForwardFromTheImageOfItsEnd) {
  JwwFile f(600);
  f.Entities(1).Insert(1, 0, 0, -1, 1, 0);
  f.BlockDefs(1).BlockDef(1, "m", 1).Text(TextSpec{.startX = 0, .startY = 0, .endX = 10, .endY = 0, .text = "AB"});
  const DisplayList list = ResolveBytes(f.b.data);
  ASSERT_EQ(list.texts.size(), 1u);
  ExpectNear(list.texts[0].anchor, {-10, 0}, "the image of the end");
  EXPECT_NEAR(list.texts[0].angle, 0, 1e-9);
}

TEST(DisplayList, SolidsFillTheirCornersArcsAndRings) {
  const Attr own{.penColor = 10};
  // Counts follow the step of 1/144 turn: a quarter is 36 steps and 37 points, half a turn 72
  // steps and 73 points, and a sector has one point more for the centre. A full ring keeps two
  // separate rings, while a ring sector joins its outer and inner arcs into one outline of 2·73
  // points. The 100.7 still counts as mode 100.
  const struct {
    const char* what;
    std::uint8_t style;
    std::array<double, 8> fields;  // corners, or centre, radius, flatness, tilt, start, sweep, mode/inner radius
    std::size_t rings;
    std::size_t points;  // of the first ring
  } cases[] = {
      {"quadrilateral", 1, {0, 0, 4, 0, 4, 3, 0, 3}, 1, 4},
      {"full ellipse (mode 100)", 101, {5, 5, 2, 0.5, 0, 0, 0, 100.7}, 1, 144},
      {"arc: the sector to the centre", 101, {5, 5, 2, 1, 0, 0, kPi / 2, 5}, 1, 36 + 1 + 1},
      {"pen style 111, mode 0: an arc", 111, {0, 0, 1, 1, 0, 0, kPi, 0}, 1, 72 + 1 + 1},
      {"full ring", 105, {0, 0, 4, 1, 0, 0, 0, 2}, 2, 144},
      {"ring sector", 106, {0, 0, 4, 0.5, 0, 0, kPi, 2}, 1, 2 * (72 + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JwwFile f(600);
    Attr a = own;
    a.penStyle = c.style;
    f.Entities(1).Solid(c.fields, a, 0x00123456).BlockDefs(0);
    const DisplayList list = ResolveBytes(f.b.data);
    ASSERT_EQ(list.fills.size(), 1u);
    const render::Fill& fill = list.fills[0];
    EXPECT_EQ(fill.colour, (render::Rgb{0x56, 0x34, 0x12})) << "the solid's own colour, stored blue-green-red";
    ASSERT_EQ(fill.rings.size(), c.rings);
    EXPECT_EQ(fill.rings[0].size(), c.points);
    if (c.style == 1) {
      ExpectNear(fill.rings[0][2], {4, 3}, "third corner");
    } else if (c.style == 101 && c.points > 144) {
      ExpectNear(fill.rings[0].back(), {5, 5}, "closed through the centre");
      ExpectNear(fill.rings[0].front(), {7, 5}, "from the start");
    } else if (c.style == 105) {
      for (Vec2 p : fill.rings[1]) EXPECT_NEAR(std::hypot(p.x, p.y), 2, 1e-9) << "inner ring of radius 2";
    } else if (c.style == 106) {
      // Inner flatness (4·0.5 - 4)/2 + 1 = 0: taken as the outer's, 0.5; the inner ellipse's far end.
      ExpectNear(fill.rings[0][73], {-2, 0}, "the inner arc goes back from the sweep's end");
    }
  }
}

TEST(DisplayList, PenColoursAndTheDrawingsOwnSxfColours) {
  JwwFile f(600);
  f.Entities(5);
  // Pens 2 and 8 are plain codes, 102 and 150 are SXF colours counted from 100, and 999 belongs to
  // neither range.
  for (unsigned pen : {2u, 8u, 102u, 150u, 999u}) f.Line(0, 0, 1, 1, Attr{.penColor = static_cast<std::uint16_t>(pen)});
  f.BlockDefs(0);
  TJwwData d;
  const DisplayList list = ResolveBytes(f.b.data, &d);
  ASSERT_EQ(list.polylines.size(), 5u);
  EXPECT_EQ(list.polylines[0].colour, (render::Rgb{0, 0, 0}));
  EXPECT_EQ(list.polylines[1].colour, (render::Rgb{220, 0, 0})) << "pen 8 is red";
  EXPECT_EQ(list.polylines[2].colour, (render::Rgb{255, 0, 0})) << "SXF colour 2 is red";
  EXPECT_EQ(list.polylines[4].colour, (render::Rgb{0, 0, 0})) << "an unknown code is black";
  // Pen 150 looks up entry 150 - 100 = 50. The change is made in the kept copy after resolving, so
  // the list keeps its old colour and PenColour is asked directly.
  d.sxfColors.at(50).word1 = 0x00FF8000;  // a user's colour: blue 0xFF, green 0x80, red 0
  EXPECT_EQ(render::PenColour(d, 150), (render::Rgb{0, 0x80, 0xFF}));
}

TEST(DisplayList, DimensionsShowTheirLineLabelAndExtraParts) {
  JwwFile f(600);
  const Attr a{.penColor = 3};
  // This dimension gives its own line first and its two extra lines after it, so the second extra
  // line has index 2. The four extra points are drawn even where two share a place.
  f.Entities(2).Dimension(a, LineSpec{a, 0, 0, 100, 0}, TextSpec{.attr = a, .startX = 40, .startY = 2, .text = "100"}, 1,
                          {LineSpec{a, 0, 0, 0, -5}, LineSpec{a, 100, 0, 100, -5}},
                          {PointSpec{.x = 0}, PointSpec{.x = 100}, PointSpec{.x = 0}, PointSpec{.x = 100}});
  f.Dimension(a, LineSpec{a, 0, 10, 50, 10}, TextSpec{.attr = a, .text = "50"});  // no extra parts
  f.BlockDefs(0);
  const DisplayList list = ResolveBytes(f.b.data);
  EXPECT_EQ(list.polylines.size(), 3u + 1u);
  EXPECT_EQ(list.texts.size(), 2u);
  EXPECT_EQ(list.points.size(), 4u);
  ExpectNear(list.polylines[2].points[1], {100, -5}, "the second extra line");
  EXPECT_EQ(list.texts[0].text, "100");
}

// The extremes come from different entities: the line gives the smallest x, -5, and the text the
// smallest y and both largest values, so dropping either from the bounds would show.
TEST(DisplayList, BoundsHoldEverythingAndImageTextsAreCounted) {
  JwwFile f(600);
  f.Entities(3).Line(-5, 1, 3, 2).Text(TextSpec{.startX = 0, .startY = 0, .sizeX = 2, .sizeY = 4, .text = "AAAA"});
  // A text that starts with this marker refers to an image. It is counted in imageTexts and gives
  // no text item, which is why only one text remains.
  f.Text(TextSpec{.text = "^@BM%temp%a.bmp,100,50"}).BlockDefs(0);
  const DisplayList list = ResolveBytes(f.b.data);
  EXPECT_EQ(list.imageTexts, 1u);
  EXPECT_EQ(list.texts.size(), 1u);
  ExpectNear(list.bounds.min, {-5, 0}, "min");
  ExpectNear(list.bounds.max, {4, 4}, "max: the text's line is 4 half-width characters of 1, and 4 high");
}

// One bad value costs its own entity and nothing after it. The line, arc and text are dropped,
// whereas the insert is kept with its turn ignored, which leaves the block's line and the last
// line.
TEST(DisplayList, ValuesThatAreNotNumbersLeaveTheirEntityOut) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  JwwFile f(600);
  f.Entities(5).Line(0, 0, nan, 1).Arc(0, 0, inf, 0, 1, 0, 1, 0).Text(TextSpec{.startX = nan, .text = "X"});
  f.Insert(1, 0, 0, 1, 1, nan).Line(1, 1, 2, 2);  // an insert turned by no number shows its block unturned
  f.BlockDefs(1).BlockDef(1, "b", 1).Line(0, 0, 0, 3);
  const DisplayList list = ResolveBytes(f.b.data);
  ASSERT_EQ(list.polylines.size(), 2u);
  ExpectNear(list.polylines[0].points[1], {0, 3}, "the block's line");
  EXPECT_TRUE(list.texts.empty());
  // A single NaN or infinity let into the bounds would spoil the frame that the whole picture is
  // fitted to.
  EXPECT_TRUE(std::isfinite(list.bounds.min.x) && std::isfinite(list.bounds.max.y));
}

}  // namespace
}  // namespace quorrin::test
