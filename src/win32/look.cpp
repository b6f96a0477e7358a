// The colours and the font of the windows.
#include "win32/look.h"

#include "win32/dpi.h"

namespace quorrin::win32 {

HFONT MakeGuiFont(int pixels, UINT dpi) {
  // A negative height asks for the character's height rather than the cell's, as the pixel sizes
  // of the design mean.
  return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, kFontFace);
}

HBRUSH WindowGreenBrush() {
  static const HBRUSH brush = CreateSolidBrush(kWindowGreen);
  return brush;
}

HBRUSH StatusGreenBrush() {
  static const HBRUSH brush = CreateSolidBrush(kStatusGreen);
  return brush;
}

}  // namespace quorrin::win32
