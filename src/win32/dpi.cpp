// A window's DPI and the scaling of the design's pixels.
#include "win32/dpi.h"

namespace quorrin::win32 {

namespace {

// Looked up at run time, so that the program still starts where user32 lacks the function; the
// caller must handle null.
template <class Function>
Function SystemFunction(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

}  // namespace

UINT WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up on the first call and kept, a null result as well.
  static const auto getDpiForWindow = SystemFunction<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    // The system answers 0 for an invalid window; the system's DPI then stands in.
    if (dpi > 0) return dpi;
  }
  return SystemDpi();
}

// MulDiv rounds to the nearest pixel: 10 at 120 DPI is 12.5 and becomes 13.
int Scaled(int designPixels, UINT dpi) { return MulDiv(designPixels, static_cast<int>(dpi), static_cast<int>(kDesignDpi)); }

}  // namespace quorrin::win32
