// The same placed values on every system: a fixed set of generated inserts (rotations over the
// whole range and at the angles drawings use, mirrors, unequal scales, scales too small to use,
// inserts nested three deep) places one entity of every kind and path, and the placed values
// are hashed by kind. The Linux build writes the hashes; the Windows build must compute the same
// (support/cross_system.h). The inserts come from SplitMix64 and plain arithmetic on its bits,
// never from the standard library's distributions, whose sequences differ between libraries.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <numeric>
#include <string>

#include "expand/expand_part_figures.h"
#include "expand/place_entities.h"
#include "support/cross_system.h"

namespace quorrin {
namespace {

using test::Fnv1a;
using test::SplitMix64;

constexpr double kPi = std::numbers::pi;
constexpr int kInserts = 100000;

// The published first outputs of SplitMix64 from seed 0: the generator is the one named.
TEST(PlacementHash, TheGeneratorIsSplitMix64) {
  SplitMix64 g(0);
  EXPECT_EQ(g.Next(), 0xe220a8397b1dcdafull);
  EXPECT_EQ(g.Next(), 0x6e789e6aa1b965f4ull);
  EXPECT_EQ(g.Next(), 0x06c45d188009454full);
}

double Rotation(SplitMix64& g) {
  switch (g.Pick(8)) {
    case 0: return g.Pick(49) * kPi / 6 - 4 * kPi;                    // multiples of π/6 over four turns
    case 1: return g.Pick(33) * kPi / 4 - 4 * kPi;                    // multiples of π/4
    case 2: return g.Sign() * std::ldexp(g.Unit(), -g.Pick(50));      // a hair from 0
    case 3: return g.Sign() * (2 * kPi + g.Sign() * std::ldexp(g.Unit(), -30 - g.Pick(23)));  // a hair from a turn
    case 4: return g.Uniform(-1e3, 1e3);                              // many turns
    case 5: return g.Sign() * std::ldexp(1.0 + g.Unit(), 10 + g.Pick(40));  // huge: the long argument reductions
    default: return g.Uniform(-2 * kPi, 2 * kPi);
  }
}

TEntJwwBlock GeneratedInsert(SplitMix64& g) {
  TEntJwwBlock b;
  b.refX = g.Uniform(-1e5, 1e5);
  b.refY = g.Uniform(-1e5, 1e5);
  switch (g.Pick(6)) {
    case 0: b.scaleX = b.scaleY = g.Magnitude(); break;                            // uniform
    case 1: b.scaleX = g.Magnitude(), b.scaleY = g.Magnitude(); break;             // unequal
    case 2: b.scaleX = -g.Magnitude(), b.scaleY = g.Magnitude(); break;            // mirrored in y
    case 3: b.scaleX = g.Magnitude(), b.scaleY = -g.Magnitude(); break;            // mirrored in x
    case 4: b.scaleX = g.Sign() * g.Magnitude(), b.scaleY = -b.scaleX; break;      // equal size, mirrored
    default: b.scaleX = g.Sign() * g.Unit() * 1e-8, b.scaleY = g.Sign() * g.Magnitude(); break;  // too small: 1
  }
  b.rotation = Rotation(g);
  return b;
}

// One entity of every kind and placement path, in definition coordinates.
struct Figure {
  TEntJwwSen line{{}, 3.5, -1.25, 12, 7.75};
  TEntJwwEnko circle{{}, 1, 2, 5, 0, 0, 0, 1, 1};
  TEntJwwEnko arc{{}, -3, 4, 6, 0.3, 2.1, 0.7, 0.4, 0};
  TEntJwwEnko backwards{{}, 8, -6, 2.5, 1.0, -0.5, -0.2, 1.8, 0};
  TEntJwwTen point{{}, -4, 9};
  TEntJwwTen marker{{0, 100}, 6, -3, 1, 7, 0.25, 2};
  TEntJwwMoji text, exchanged, image;
  TEntJwwSunpou dimension;
  TEntJwwSolid quad{{}, 0, 0, 4, 1, 5, 6, -1, 3};
  TEntJwwSolid arcSolid{{0, 101}, 5, 5, 4, 0.6, 0.3, 0.2, 2.5, 5};
  TEntJwwSolid ring{{0, 105}, 0, 0, 6, 0.8, 0.4, 1.0, 0, 3};
  TEntJwwSolid evenRing{{0, 106}, -2, 1, 6, 0.7, 0.2, 0.5, 3.0, 2.5};
  TEntJwwBlock nested{{}, 10, 5, 1.5, -0.75, 0.6, 2};

  Figure() {
    text.startX = 1.5, text.startY = -2.25, text.endX = 13.5, text.endY = 2.75;
    text.textKind = 10005, text.sizeX = 2.5, text.sizeY = 3, text.spacing = 0.5;
    text.text = "\x90\x7d\x96\xca A-1";  // 図面 A-1
    exchanged = text;
    exchanged.common.flags = 0x20;
    image = text;
    image.text = "^@BM%temp%a.bmp,100,50,0,0,1,30";
    dimension.line = {{}, 0, 0, 1234.5, 0};
    dimension.label.common.penWidth = 0x2000 | 0x0400 | 0x0040 | 0x0020 | kDimRegenerate;
    dimension.label.common.flags = kDimRadiusSign;
    dimension.label.startX = 600, dimension.label.startY = 3, dimension.label.endX = 620, dimension.label.endY = 3;
    dimension.label.sizeX = dimension.label.sizeY = 2.5;
    dimension.label.text = "1,234.50mm";
    dimension.sxfMode = 1;
    dimension.subLine1 = {{}, 0, 0, 0, -5};
    dimension.subPoint1 = marker;
  }
};

void Add(Fnv1a& h, const TEntJwwSen& r) {
  for (double v : {r.startX, r.startY, r.endX, r.endY}) h.F64(v);
}
void Add(Fnv1a& h, const TEntJwwEnko& r) {
  for (double v : {r.centerX, r.centerY, r.radius, r.startAngle, r.arcAngle, r.tiltAngle, r.flatness}) h.F64(v);
}
void Add(Fnv1a& h, const TEntJwwTen& r) {
  for (double v : {r.x, r.y, r.angle, r.scale}) h.F64(v);
  h.U64(r.code);
}
void Add(Fnv1a& h, const TEntJwwMoji& r) {
  for (double v : {r.startX, r.startY, r.endX, r.endY, r.sizeX, r.sizeY, r.spacing, r.angle}) h.F64(v);
  h.U64(r.textKind);
  h.Text(r.text.bytes);
}
void Add(Fnv1a& h, const TEntJwwSunpou& r) {
  Add(h, r.line);
  Add(h, r.label);
  Add(h, r.subLine1);
  Add(h, r.subPoint1);
}
void Add(Fnv1a& h, const TEntJwwSolid& r) {
  for (double v : {r.point1X, r.point1Y, r.point2X, r.point2Y, r.point3X, r.point3Y, r.point4X, r.point4Y}) h.F64(v);
}
void Add(Fnv1a& h, const TEntJwwBlock& r) {
  for (double v : {r.refX, r.refY, r.scaleX, r.scaleY, r.rotation}) h.F64(v);
}
void Add(Fnv1a& h, const Placement& t) {
  for (double v : {t.m11, t.m12, t.m21, t.m22, t.tx, t.ty}) h.F64(v);
}

struct Hashes {
  std::map<std::string, Fnv1a> byKind;
  DegeneracyCounts degeneracies;
  std::size_t placements = 0;
};

// Places the figure under the insert, and its nested insert, whose own placement then places
// the line, the arc, the text and the marker, and the nested insert again: three levels.
void PlaceAll(const Figure& f, const TEntJwwBlock& insert, Hashes& out) {
  FigurePlacement p;
  p.degeneracies = &out.degeneracies;
  p.transform = InsertPlacementOf(insert, p.degeneracies);
  Add(out.byKind["placement"], p.transform);
  Add(out.byKind["line"], PlacedLine(f.line, p));
  for (const TEntJwwEnko* a : {&f.circle, &f.arc, &f.backwards}) Add(out.byKind["arc"], PlacedArc(*a, p));
  for (const TEntJwwTen* t : {&f.point, &f.marker}) Add(out.byKind["point"], PlacedPoint(*t, p));
  for (const TEntJwwMoji* t : {&f.text, &f.exchanged, &f.image}) Add(out.byKind["text"], PlacedText(*t, p));
  Add(out.byKind["dimension"], PlacedDimension(f.dimension, p, 0.5));
  for (const TEntJwwSolid* s : {&f.quad, &f.arcSolid, &f.ring, &f.evenRing}) Add(out.byKind["solid"], PlacedSolid(*s, p));
  ++out.placements;

  for (int level = 2; level <= 3; ++level) {
    const TEntJwwBlock inner = PlacedBlockInsert(f.nested, p);
    Add(out.byKind["nested insert"], inner);
    p.transform = InsertPlacementOf(inner, p.degeneracies);
    Fnv1a& h = out.byKind["nested level " + std::to_string(level)];
    Add(h, PlacedLine(f.line, p));
    Add(h, PlacedArc(f.arc, p));
    Add(h, PlacedText(f.text, p));
    Add(h, PlacedPoint(f.marker, p));
    ++out.placements;
  }
}

TEST(PlacementHash, GeneratedInsertsPlaceTheSameValuesOnEverySystem) {
  const Figure figure;
  SplitMix64 g(0x51a7e5);
  Hashes hashes;
  int mirrored = 0, unequal = 0, tiny = 0;
  for (int i = 0; i < kInserts; ++i) {
    const TEntJwwBlock insert = GeneratedInsert(g);
    mirrored += (insert.scaleX < 0) != (insert.scaleY < 0);
    unequal += std::fabs(insert.scaleX) != std::fabs(insert.scaleY);
    tiny += std::fabs(insert.scaleX) < kTinyInsertScale;
    PlaceAll(figure, insert, hashes);
  }
  // Every kind of insert is well represented (a sixth each, within a margin).
  EXPECT_GT(mirrored, kInserts / 3);
  EXPECT_GT(unequal, kInserts / 2);
  EXPECT_GT(tiny, kInserts / 8);
  EXPECT_EQ(hashes.placements, 3u * kInserts);

  std::vector<std::string> lines = {"inserts " + std::to_string(kInserts) + " placements " + std::to_string(hashes.placements),
                                    "degenerate cases " + std::to_string(std::accumulate(hashes.degeneracies.counts.begin(), hashes.degeneracies.counts.end(), std::size_t{0}))};
  for (const auto& [kind, h] : hashes.byKind) lines.push_back(kind + " " + h.Hex());
  test::SameOnEverySystem("placement-hashes", lines);
}

}  // namespace
}  // namespace quorrin
