// The colours and the font of the windows.
#include "win32/window_style.h"

#include <commctrl.h>

#include <string>

#include "win32/dpi.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

const wchar_t* FontFace() {
  static const std::wstring face = Wide(kGothicFaces[0]);
  return face.c_str();
}

HFONT MakeGuiFont(int pixels, UINT dpi) {
  // A negative height asks for the character's height rather than the cell's, as the pixel sizes
  // of the design mean.
  return CreateFontW(-Scaled(pixels, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, FontFace());
}

std::wstring StatusBarText(HWND bar) {
  // The simple text is asked for by its own index; some versions of the control answer it only as
  // part 0 while the bar is in simple mode.
  for (WPARAM part : {static_cast<WPARAM>(SB_SIMPLEID), static_cast<WPARAM>(0)}) {
    const LRESULT info = SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0);
    if (LOWORD(info) == 0) continue;
    std::wstring text(static_cast<std::size_t>(LOWORD(info)) + 1, L'\0');
    SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    return text;
  }
  return {};
}

namespace {

LRESULT CALLBACK StatusBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(bar, &ps);
      RECT r{};
      GetClientRect(bar, &r);
      FillRect(dc, &r, StatusGreenBrush());
      const std::wstring text = StatusBarText(bar);
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(bar, WM_GETFONT, 0, 0)));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      r.left += 3;
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, old);
      EndPaint(bar, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(bar, StatusBarProc, 0);
      break;
    default:
      break;
  }
  return DefSubclassProc(bar, message, wParam, lParam);
}

}  // namespace

void PaintStatusBarGreen(HWND bar) { SetWindowSubclass(bar, StatusBarProc, 0, 0); }

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure, const wchar_t* className) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.lpfnWndProc = procedure;
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.hbrBackground = WindowGreenBrush();
  c.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  c.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
  c.lpszClassName = className;
  RegisterClassExW(&c);
}

HBRUSH WindowGreenBrush() {
  static const HBRUSH brush = CreateSolidBrush(ToColorRef(kWindowGreen));
  return brush;
}

HBRUSH StatusGreenBrush() {
  static const HBRUSH brush = CreateSolidBrush(ToColorRef(kStatusGreen));
  return brush;
}

}  // namespace quorrin::win32
