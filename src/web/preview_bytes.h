// A drawing's preview before and after its conversion, as bytes for the page's canvas painter
// (page/preview.js reads them): the display lists of the core, little-endian, in this order:
//   list before, list after, u32 inserts dissolved
// where a list is
//   frame: f64 minX, minY, maxX, maxY (the bounds with a margin, as the desktop preview frames them)
//   u32 fills;     each: u32 colour (0xRRGGBB), u32 rings, each ring: u32 points, points
//   u32 polylines; each: u32 colour, u32 closed, u32 points, points
//   u32 points;    each: u32 colour, f64 x, f64 y
//   u32 texts;     each: u32 colour, f64 x, y, angle, height, width, length, then the text and the
//                  font name, each a u32 byte count and UTF-8 bytes
// and a point is f64 x, f64 y (drawing units, y up).
#pragma once

#include <string>

#include "render/before_after.h"

namespace quorrin::web {

std::string PreviewBytes(const render::BeforeAndAfter& preview);

}  // namespace quorrin::web
