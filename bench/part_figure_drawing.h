// A large drawing of the kind SXF exchange produces, spelled byte by byte from the file layout:
// part figures of 200 entities each (147 lines, 26 arcs, circles and ellipses, 12 texts, 9
// points, 6 solids), inserted 2,000 times at arbitrary rotations with equal scales, as SXF
// drawings place their parts, among the drawing's own entities of every kind. The conversion
// dissolves the first 15 figures (the rest keep their inserts), so that about 600 inserts, 120,000
// placed entities and 15,600 placed arcs are the work of one conversion.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>

#include "support/jww_bytes.h"
#include "support/same_bits.h"

namespace quorrin::bench {

struct PartFigureDrawingSize {
  int entities = 300'000;  // in the drawing's own list, the inserts among them
  int figures = 50;
  int inserts = 2'000;
};

// One part figure's 200 entities, around its own origin; `k` varies its shapes a little.
inline void SpellPartFigure(test::JwwFile& f, int k) {
  constexpr double kPi = std::numbers::pi;
  for (int i = 0; i < 147; ++i) {
    const double x = (i % 21) * 2.5 - 25, y = (i / 21) * 3.0 - 10;
    f.Line(x, y, x + 2 + (i + k) % 3, y + (i % 2 ? 1.5 : -0.5));
  }
  // Circles, circular arcs, full ellipses and elliptic arcs, tilted and not.
  for (int i = 0; i < 26; ++i) {
    const double cx = (i % 7) * 6 - 18, cy = (i / 7) * 5 - 8, r = 0.5 + (i + k) % 5;
    switch (i % 4) {
      case 0: f.Arc(cx, cy, r, 0, 0, 0, 1, 1); break;
      case 1: f.Arc(cx, cy, r, 0.25 * i, kPi / 2 + 0.1 * k, 0, 1, 0); break;
      case 2: f.Arc(cx, cy, r, 0, 0, 0.3 * i, 0.4 + 0.02 * i, 1); break;
      default: f.Arc(cx, cy, r, -0.5, (i % 8 == 3 ? -1 : 1) * (2.5 - 0.01 * k), 0.1 * i + 0.05 * k, 0.6, 0); break;
    }
  }
  test::TextSpec text;
  text.text = "\x94\xe0 W-1";  // 扉 W-1
  for (int i = 0; i < 12; ++i) {
    text.startX = i * 4.0 - 24;
    text.startY = 12;
    text.endX = text.startX + 3.75;
    text.endY = 12;
    text.angle = 0;
    f.Text(text);
  }
  for (int i = 0; i < 9; ++i) {
    test::PointSpec p{.x = i * 3.0 - 12, .y = -14};
    if (i % 3 == 0) {
      p.attr.penStyle = 100;  // a marker, which turns with the figure
      p.code = 2;
      p.angle = 0.5;
    }
    f.Point(p);
  }
  for (int i = 0; i < 6; ++i) {
    const double x = i * 5.0 - 15;
    f.Solid({x, 15, x + 3, 15, x + 3, 17, x, 17});
  }
}

// The drawing, version 700 (with its image section).
inline std::string MakePartFigureDrawing(const PartFigureDrawingSize& size = {}) {
  test::JwwFile f(700);
  f.Entities(static_cast<std::uint32_t>(size.entities));
  test::SplitMix64 g(33);
  test::TextSpec text;
  text.text = "\x8c\x9a\x95\xa8 A-12";  // 建物 A-12
  // The inserts spread evenly through the drawing order.
  const int every = size.entities / size.inserts;
  int inserted = 0;
  for (int i = 0; i < size.entities; ++i) {
    const double x = i % 1000, y = i / 1000;
    if (inserted < size.inserts && i % every == every - 1) {
      const double scale = 0.5 * (1 + g.Pick(4));
      f.Insert(static_cast<std::uint32_t>(inserted % size.figures), g.Uniform(-1e4, 1e4), g.Uniform(-1e4, 1e4), scale, scale,
               g.Uniform(-std::numbers::pi, std::numbers::pi));
      ++inserted;
      continue;
    }
    switch (i % 20) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: f.Line(x, y, x + 1, y + 1); break;
      case 8: case 9: case 10: f.Arc(x, y, 2, 0, 1, 0, 1, 0); break;
      case 11: case 12: f.Point(test::PointSpec{.x = x, .y = y}); break;
      case 13: case 14: case 15: text.startX = x; f.Text(text); break;
      case 16: f.Dimension({}, test::LineSpec{{}, x, y, x + 10, y}, text); break;
      default: f.Solid({x, y, x + 1, y, x + 1, y + 1, x, y + 1}); break;
    }
  }
  f.BlockDefs(static_cast<std::uint32_t>(size.figures));
  for (int k = 0; k < size.figures; ++k) {
    f.BlockDef(static_cast<std::uint32_t>(k), "part-" + std::to_string(k) + "@@SFIGORGFLAG@@1", 200);
    SpellPartFigure(f, k);
  }
  f.Images({});
  return std::move(f.b.data);
}

}  // namespace quorrin::bench
