// A drawing resolved into what is seen of it: polylines, points, filled areas and texts in the
// drawing's own coordinates (units of the drawing, y axis up), each with its colour. Block inserts
// are resolved into their definitions' entities under the composed placement, so that a painter
// needs to know nothing of the format.
//
// Arcs and ellipses are sampled finely (every point lies on the curve; the chords stray from it
// by less than 1/4000 of the radius). Solids fill their quadrilateral, or their arc or ring.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expand/placement.h"
#include "jww/model.h"

namespace quorrin::render {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Polyline {
  std::vector<Vec2> points;
  bool closed = false;
  Rgb colour;
};

struct PointMark {
  Vec2 at;
  Rgb colour;
};

// A filled area bounded by one or more closed rings, filled by the even-odd rule (a ring inside
// another is a hole).
struct Fill {
  std::vector<std::vector<Vec2>> rings;
  Rgb colour;
};

// A line of text: its baseline starts at `anchor` and runs at `angle` degrees (counter-clockwise
// from the x axis) for `length`; characters are `height` high; full-width characters `width` wide.
struct TextItem {
  std::string text;  // UTF-8
  std::string font;  // UTF-8, as the drawing names it
  Vec2 anchor;
  double angle = 0;
  double height = 0;
  double width = 0;
  double length = 0;
  Rgb colour;
};

struct Box {
  Vec2 min{0, 0}, max{0, 0};
  bool empty = true;
  void Add(Vec2 p);
  double Width() const { return empty ? 0 : max.x - min.x; }
  double Height() const { return empty ? 0 : max.y - min.y; }
};

struct DisplayList {
  std::vector<Fill> fills;
  std::vector<Polyline> polylines;
  std::vector<PointMark> points;
  std::vector<TextItem> texts;
  Box bounds;  // of everything above (a text by the corners of its line)

  // What could not be shown: inserts of blocks that do not exist, that hold themselves, or that
  // nest deeper than kMaxInsertDepth; image texts (their images are not drawn).
  std::size_t missingBlocks = 0;
  std::size_t cutNesting = 0;
  std::size_t imageTexts = 0;
  // When the drawing would show more entities than one picture draws, drawing stops there: how
  // many entities of the drawing's own order were then drawn in part or not at all (0: none).
  std::size_t cutByBudget = 0;
  std::size_t drawn = 0;  // entities taken up, each one an insert shows counted again, inserts too
};

// Inserts nested deeper than this are not followed.
constexpr int kMaxInsertDepth = 32;

// The most entities one picture draws. Inserts multiply what a drawing shows (40 blocks each
// inserting the next twice would show 2^40 entities) while the nesting limit does not bound it.
// The real drawings at hand show at most some seven thousand; this leaves room for drawings two
// hundred times larger, and is drawn in seconds.
constexpr std::size_t kDrawingBudget = 2'000'000;

// Resolves the drawing's entities in drawing order, drawing at most `budget` of them. Entities
// with coordinates that are not finite numbers are left out.
DisplayList Resolve(const TJwwData& d, std::size_t budget = kDrawingBudget);

// The colour of a pen colour code: 1..9 a fixed palette for a white page; 101..116 the standard
// SXF colours; 117..356 the drawing's own SXF colour table; anything else black.
Rgb PenColour(const TJwwData& d, std::uint16_t penColor);
// The colour of a solid: its own (solidColor, 0x00BBGGRR) when its pen colour is 10.
Rgb SolidColour(const TJwwData& d, const TEntJwwSolid& s);

// The points of the ellipse arc centre + Rot(tilt)·(radius·cos θ, radius·flatness·sin θ) for θ
// from `start` through `start + sweep` (the whole ellipse when `full`), under `p`.
std::vector<Vec2> SampleEllipse(Vec2 centre, double radius, double flatness, double tilt, double start, double sweep,
                                bool full, const Placement& p);

}  // namespace quorrin::render
