// A picture painted through the system's own imaging, for the builds that have no Qt: GDI+ on
// Windows. Lines and text are antialiased as Qt paints them; the picture is encoded as PNG by the
// system's own encoder. Elsewhere there is no such canvas (Available() is false): the Linux
// builds paint pictures with Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorrin {

struct CanvasPoint {
  double x = 0, y = 0;  // pixels, y down
};

struct CanvasColour {
  std::uint8_t r = 0, g = 0, b = 0;
};

class SystemCanvas {
 public:
  // True where the system can paint pictures.
  static bool Available();

  // A white picture of this many pixels.
  SystemCanvas(int width, int height);
  ~SystemCanvas();
  SystemCanvas(const SystemCanvas&) = delete;
  SystemCanvas& operator=(const SystemCanvas&) = delete;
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
  bool EncodePng(std::string& bytes, std::string* why);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace quorrin
