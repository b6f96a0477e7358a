// The bundled sample drawing samples/part-figures.jww, spelled out byte by byte.
//
// A version 700 drawing with three block definitions: the part figure "扉@@SFIGORGFLAG@@1" holding
// one entity of every kind (line, arc, circle, point, marker point, text, dimension, solid, and an
// insert of an ordinary block), the part figure "記号@@SFIGORGFLAG@@2" (a line and a text), and the
// ordinary block "bolt", which a conversion keeps. The drawing itself holds ordinary entities, two
// inserts of the door (one turned and scaled), one of the mark and one of the bolt.
#pragma once

#include <cmath>
#include <string>

#include "support/jww_bytes.h"

namespace quorrin::sample {

inline std::string PartFiguresSampleBytes() {
  using test::Attr;
  using test::HeaderSpec;
  using test::JwwFile;
  using test::LineSpec;
  using test::PointSpec;
  using test::TextSpec;

  const double pi = std::acos(-1.0);
  HeaderSpec header;
  header.memo = "Quorrin sample: SXF part figures of every entity kind";
  header.groupNames[0] = "plan";
  header.layerNames[0] = "walls";
  header.layerNames[1] = "notes";

  const Attr wall{.penColor = 2, .layer = 0};
  const Attr note{.penColor = 3, .layer = 1};
  const Attr part{.penColor = 5, .layer = 2};
  const Attr marker{.penStyle = 100, .penColor = 6, .layer = 2};

  JwwFile f(700, header);

  // The drawing: a room outline, a title, the part figures placed, and an ordinary block.
  f.Entities(9);
  f.Line(0, 0, 6000, 0, wall).Line(6000, 0, 6000, 4000, wall).Line(6000, 4000, 0, 4000, wall).Line(0, 4000, 0, 0, wall);
  f.Text(TextSpec{.attr = note, .startX = 100, .startY = 4200, .endX = 1900, .endY = 4200, .sizeX = 300, .sizeY = 300,
                  .text = "PLAN 1:50"});
  f.Insert(2, 1000, 0, 1, 1, 0, part);              // the door at the bottom wall
  f.Insert(2, 6000, 2000, 1.5, 1.5, pi / 2, part);  // the door turned a quarter and 1.5 times as large
  f.Insert(3, 3000, 2000, 2, 2, 0, part);           // the mark, twice its size
  f.Insert(1, 5000, 3500, 1, 1, 0, wall);           // an ordinary block, left as it is

  f.BlockDefs(3);
  f.BlockDef(1, "bolt", 3);
  f.Arc(0, 0, 50, 0, 2 * pi, 0, 1, 1, wall);
  f.Line(-70, 0, 70, 0, wall).Line(0, -70, 0, 70, wall);

  f.BlockDef(2, "\x94\xe0@@SFIGORGFLAG@@1", 9);  // 扉
  f.Line(0, 0, 900, 0, part);
  f.Arc(0, 0, 900, 0, pi / 2, 0, 1, 0, part);                    // the door's swing
  f.Arc(450, 450, 60, 0, 2 * pi, 0, 1, 1, part);                 // a circle
  f.Point(PointSpec{.attr = part, .x = 900, .y = 0});
  f.Point(PointSpec{.attr = marker, .x = 0, .y = 900, .code = 3, .angle = pi / 4, .scale = 2});
  f.Text(TextSpec{.attr = part, .startX = 100, .startY = 100, .endX = 400, .endY = 100, .sizeX = 150, .sizeY = 150,
                  .text = "D1"});
  f.Dimension(part, LineSpec{part, 0, -200, 900, -200},
              TextSpec{.attr = part, .startX = 350, .startY = -180, .endX = 550, .endY = -180, .sizeX = 100, .sizeY = 100,
                       .text = "900"},
              0, {LineSpec{part, 0, 0, 0, -250}, LineSpec{part, 900, 0, 900, -250}},
              {PointSpec{.attr = part, .x = 0, .y = -200}, PointSpec{.attr = part, .x = 900, .y = -200},
               PointSpec{.attr = part, .x = 0, .y = 0}, PointSpec{.attr = part, .x = 900, .y = 0}});
  f.Solid({0, 0, 60, 0, 60, 60, 0, 60}, Attr{.penColor = 10, .layer = 2}, 0x00C0C0C0);
  f.Insert(1, 800, 800, 0.5, 0.5, 0, part);  // a bolt inside the door: a nested insert

  f.BlockDef(3, "\x8b\x4c\x8d\x86@@SFIGORGFLAG@@2", 2);  // 記号
  f.Line(-100, 0, 100, 0, part);
  f.Text(TextSpec{.attr = part, .startX = -50, .startY = 20, .endX = 50, .endY = 20, .sizeX = 80, .sizeY = 80, .text = "N"});

  f.Images({});
  return f.b.data;
}

}  // namespace quorrin::sample
