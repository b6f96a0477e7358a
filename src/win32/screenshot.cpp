// Pictures of windows through GDI (the copy from the screen) and GDI+ (the PNG encoder).
#include "win32/screenshot.h"

#include "render_gdiplus/gdiplus.h"

namespace quorrin::win32 {

SystemResult WriteWindowPicture(HWND window, const std::filesystem::path& path) {
  // The client area: where a window manager draws the frame, the program cannot copy it.
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (width <= 0 || height <= 0) return FailedBecause(path, "the window has no size");
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  const bool copied = BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY) != FALSE;
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  bool saved = false;
  if (copied && render::StartGdiplus()) {
    Gdiplus::Bitmap picture(bitmap, nullptr);
    saved = picture.Save(path.c_str(), &render::kPngEncoder, nullptr) == Gdiplus::Ok;
  }
  DeleteObject(bitmap);
  if (!saved) return FailedBecause(path, copied ? "the picture could not be written" : "the screen could not be copied");
  return {};
}

}  // namespace quorrin::win32
