// A picture painted with GDI+: lines and text antialiased as Qt paints them, encoded as PNG by
// GDI+'s own encoder. The painter (gdiplus_painter.h) draws a display list on it; GDI+'s types stay
// in gdiplus_canvas.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/system_error.h"

namespace quorrin::render {

struct CanvasPoint {
  double x = 0, y = 0;  // pixels, y down
};

struct CanvasColour {
  std::uint8_t r = 0, g = 0, b = 0;
};

class GdiplusCanvas {
 public:
  // A white picture of this many pixels; not ok() when GDI+ cannot start or make it.
  GdiplusCanvas(int width, int height);
  ~GdiplusCanvas();
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;
  bool ok() const;

  // Fills the area bounded by the rings by the even-odd rule (a ring inside another is a hole).
  void FillRings(const std::vector<std::vector<CanvasPoint>>& rings, CanvasColour colour);
  // A line one pixel wide through the points, back to the first when `closed`.
  void Stroke(const std::vector<CanvasPoint>& points, bool closed, CanvasColour colour);
  void FillCircle(CanvasPoint centre, double radius, CanvasColour colour);

  // Text (UTF-8) in the first of `families` the system has, `pixels` high: how far it advances,
  // and painting it with its baseline starting at `anchor`, turned by `angle` degrees
  // counter-clockwise and scaled by sx along the baseline and sy across it.
  double TextAdvance(const std::string& text, const std::vector<std::string>& families, double pixels);
  void Text(const std::string& text, const std::vector<std::string>& families, double pixels, CanvasPoint anchor, double angle, double sx,
            double sy, CanvasColour colour);

  // The picture as PNG bytes. False with a reason when it cannot be encoded.
  SystemResult EncodePng(std::string& bytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorrin::render
