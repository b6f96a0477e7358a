// No system imaging on POSIX systems: their builds paint pictures with Qt.
#include "platform/system_canvas.h"

namespace quorrin {

// Empty, but it must be complete before the destructor below, where unique_ptr deletes it.
struct SystemCanvas::State {};

bool SystemCanvas::Available() { return false; }
// state_ stays null and the size is ignored; the painting calls below do nothing, so a canvas can
// be made and used without effect.
SystemCanvas::SystemCanvas(int, int) {}
SystemCanvas::~SystemCanvas() = default;
bool SystemCanvas::ok() const { return false; }
void SystemCanvas::FillRings(const std::vector<std::vector<CanvasPoint>>&, CanvasColour) {}
void SystemCanvas::Stroke(const std::vector<CanvasPoint>&, bool, CanvasColour) {}
void SystemCanvas::FillCircle(CanvasPoint, double, CanvasColour) {}
double SystemCanvas::TextAdvance(const std::string&, const std::vector<std::string>&, double) { return 0; }
void SystemCanvas::Text(const std::string&, const std::vector<std::string>&, double, CanvasPoint, double, double, double, CanvasColour) {}

// The byte string is left untouched, and why may be null when the caller wants no reason.
bool SystemCanvas::EncodePng(std::string&, std::string* why) {
  if (why) *why = "this system has no imaging of its own here; the picture is painted with Qt";
  return false;
}

}  // namespace quorrin
