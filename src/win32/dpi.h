// The windows are laid out in pixels at 96 DPI, as drawn; on a monitor of another resolution every
// place, size and font is scaled to it. The functions of the system that know a window's DPI came
// with Windows 10: where they are missing, the system's DPI stands for every window.
#pragma once

#include <windows.h>

namespace quorrin::win32 {

constexpr UINT kDesignDpi = 96;

UINT WindowDpi(HWND window);
// A length in the pixels of the design, at the given DPI.
int Scaled(int designPixels, UINT dpi);

}  // namespace quorrin::win32
