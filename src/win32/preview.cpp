// The preview window and the GDI painter of a display list.
#include "win32/preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "win32/dpi.h"
#include "win32/window_style.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

namespace {

constexpr int kMarginPixels = 8;
constexpr int kTitleHeight = 20;  // design pixels, for "変換前" and "変換後"
constexpr int kNoteHeight = 20;
// GDI takes coordinates of 27 bits on some systems: points beyond are left to the clip.
constexpr double kMaxDeviceCoordinate = 1 << 26;

struct Fit {
  double scale = 1, offsetX = 0, offsetY = 0;
  // Drawing coordinates grow upwards and the device's downwards, so y is subtracted. Clamping
  // comes before the rounding, which keeps the value within a LONG.
  POINT operator()(Vec2 p) const {
    const double x = std::clamp(offsetX + p.x * scale, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
    const double y = std::clamp(offsetY - p.y * scale, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
    return {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
  }
};

// Scales the bounds to fit inside the margins and centres them. An area of 416 by 216 leaves 400
// by 200; bounds from (0,0) to (100,100) get the smaller of 4 and 2 as scale, with offsets 108 and
// 208, so (0,0) lands on (108,208) and (100,100) on (308,8).
Fit FitInto(const RECT& area, const render::Box& bounds) {
  Fit f;
  const double w = std::max(1.0, static_cast<double>(area.right - area.left - 2 * kMarginPixels));
  const double h = std::max(1.0, static_cast<double>(area.bottom - area.top - 2 * kMarginPixels));
  // A horizontal line has no height: the tiny minimum avoids a division by zero, and the width
  // then decides the scale.
  const double bw = std::max(bounds.Width(), 1e-9), bh = std::max(bounds.Height(), 1e-9);
  f.scale = std::min(w / bw, h / bh);
  const double cx = (area.left + area.right) / 2.0, cy = (area.top + area.bottom) / 2.0;
  const double mx = (bounds.min.x + bounds.max.x) / 2.0, my = (bounds.min.y + bounds.max.y) / 2.0;
  f.offsetX = cx - mx * f.scale;
  f.offsetY = cy + my * f.scale;
  return f;
}

COLORREF Colour(const render::Rgb& c) { return RGB(c.r, c.g, c.b); }

}  // namespace

// Paints fills, lines, points and texts in that order, so later kinds lie over earlier ones.
// SaveDC and RestoreDC undo the clip; otherwise the second picture in Paint would be cut to the
// area of the first.
void PaintDisplayList(HDC dc, const RECT& area, const render::DisplayList& list) {
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (list.bounds.empty) return;
  const Fit fit = FitInto(area, list.bounds);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  // With ALTERNATE, a ring inside another ring of the same fill is left open as a hole.
  SetPolyFillMode(dc, ALTERNATE);
  SelectObject(dc, GetStockObject(NULL_PEN));
  for (const render::Fill& fill : list.fills) {
    std::vector<POINT> points;
    std::vector<INT> counts;
    for (const auto& ring : fill.rings) {
      // Skipped before either vector grows: the counts have to add up to the points, or
      // PolyPolygon would read the rings wrongly.
      if (ring.size() < 3) continue;
      for (Vec2 p : ring) points.push_back(fit(p));
      counts.push_back(static_cast<INT>(ring.size()));
    }
    if (counts.empty()) continue;
    HBRUSH brush = CreateSolidBrush(Colour(fill.colour));
    HGDIOBJ old = SelectObject(dc, brush);
    PolyPolygon(dc, points.data(), counts.data(), static_cast<int>(counts.size()));
    // A brush still selected into the DC cannot be deleted, so the old one goes back first; the
    // pens and fonts below follow the same rule.
    SelectObject(dc, old);
    DeleteObject(brush);
  }
  for (const render::Polyline& line : list.polylines) {
    if (line.points.size() < 2) continue;
    std::vector<POINT> points;
    for (Vec2 p : line.points) points.push_back(fit(p));
    // Polyline does not close its figure: a closed line of 4 points is drawn with 5.
    if (line.closed) points.push_back(points.front());
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(line.colour));
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  for (const render::PointMark& mark : list.points) {
    const POINT p = fit(mark.at);
    // A plus of five pixels, the same size at any scale: three across, then the ones above and
    // below.
    for (int dx = -1; dx <= 1; ++dx) SetPixel(dc, p.x + dx, p.y, Colour(mark.colour));
    for (int dy = -1; dy <= 1; dy += 2) SetPixel(dc, p.x, p.y + dy, Colour(mark.colour));
  }
  SetBkMode(dc, TRANSPARENT);
  for (const render::TextItem& text : list.texts) {
    const int height = static_cast<int>(std::lround(text.height * fit.scale));
    if (height < 2) continue;  // too small to read: a line would show nothing more
    const std::wstring wide = Wide(text.text);
    // Fonts take their angle in tenths of a degree, and fmod drops whole turns: 450 degrees
    // becomes 90, passed as 900. The negative height asks for the height of the characters without
    // the internal leading.
    const int tenths = static_cast<int>(std::lround(std::fmod(text.angle, 360.0) * 10));
    HFONT font = CreateFontW(-std::min(height, 4096), 0, tenths, tenths, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, FontFace());
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, Colour(text.colour));
    // The anchor is the left end of the baseline, and the text turns about it.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    const POINT at = fit(text.anchor);
    TextOutW(dc, at.x, at.y, wide.c_str(), static_cast<int>(wide.size()));
    SelectObject(dc, old);
    DeleteObject(font);
  }
  RestoreDC(dc, saved);
}

void PreviewWindow::RegisterClass(HINSTANCE instance) { RegisterWindowClass(instance, WindowProc, kPreviewClass); }

// The window is made at the design's size and then scaled, because its resolution is known only
// once it exists. The pointer is stored last, so messages up to then get the system's handling.
PreviewWindow::PreviewWindow(HINSTANCE instance, HWND owner) {
  const DesignSize size = kPreviewWindow.size;
  window_ = CreateWindowExW(0, kPreviewClass, Wide(kPreviewWindow.caption).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                            CW_USEDEFAULT, size.width, size.height, owner, nullptr, instance, nullptr);
  const UINT dpi = WindowDpi(window_);
  SetWindowPos(window_, nullptr, 0, 0, Scaled(size.width, dpi), Scaled(size.height, dpi), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

PreviewWindow::~PreviewWindow() {
  if (window_) {
    // Keeps the messages of the destruction away from an object that is going.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void PreviewWindow::Show() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
}

bool PreviewWindow::Visible() const { return IsWindowVisible(window_) != FALSE; }

void PreviewWindow::ShowFile(const std::string& path) {
  pictures_ = {};
  note_.clear();
  if (path.empty()) {
  } else if (const DrawingResult read = render::LoadBeforeAndAfter(path, pictures_); !read) {
    // The reader works directly on pictures_, so anything it filled before failing is dropped.
    pictures_ = {};
    note_ = Wide(path + ": " + read.message);
  } else {
    note_ = Wide(render::PreviewNote(pictures_));
  }
  InvalidateRect(window_, nullptr, TRUE);
}

void PreviewWindow::Paint(HDC dc, const RECT& client) {
  const UINT dpi = WindowDpi(window_);
  const int title = Scaled(kTitleHeight, dpi), note = Scaled(kNoteHeight, dpi), margin = Scaled(4, dpi);
  const int half = (client.right - client.left) / 2;
  // Made anew for each painting at the window's current resolution, so a change of resolution
  // leaves no old font behind.
  HFONT font = MakeGuiFont(kMainWindow.fontPixels, dpi);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  RECT beforeTitle{client.left, client.top, client.left + half, client.top + title};
  RECT afterTitle{client.left + half, client.top, client.right, client.top + title};
  DrawTextW(dc, L"変換前", -1, &beforeTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, L"変換後", -1, &afterTitle, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT noteArea{client.left + margin, client.bottom - note, client.right - margin, client.bottom};
  // DT_NOPREFIX shows an & in a path as it is instead of underlining the next letter.
  DrawTextW(dc, note_.c_str(), -1, &noteArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
  // With a client width of 800 and a margin of 4, the pictures span 4 to 396 and 404 to 796.
  const RECT before{client.left + margin, client.top + title, client.left + half - margin, client.bottom - note};
  const RECT after{client.left + half + margin, client.top + title, client.right - margin, client.bottom - note};
  // A small window can leave no room between title and note. The right half is at least as wide as
  // the left, so testing the left covers both.
  if (before.right > before.left && before.bottom > before.top) {
    PaintDisplayList(dc, before, pictures_.before);
    PaintDisplayList(dc, after, pictures_.after);
  }
}

LRESULT CALLBACK PreviewWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PreviewWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT PreviewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint marks the area as painted; without it WM_PAINT would keep coming.
      HDC dc = BeginPaint(window_, &ps);
      RECT client{};
      GetClientRect(window_, &client);
      Paint(dc, client);
      EndPaint(window_, &ps);
      return 0;
    }
    case WM_SIZE:
      // The scale depends on the whole client area, so a new size means painting everything again,
      // not just the strip uncovered.
      InvalidateRect(window_, nullptr, TRUE);
      return 0;
    case WM_CLOSE:
      // Hidden, not destroyed: the main window keeps this object for its next ShowPreview, and
      // UpdatePreview loads no files while it is hidden.
      ShowWindow(window_, SW_HIDE);
      return 0;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      // This window can be resized by the user, so the suggested size is taken along with the
      // position.
      SetWindowPos(window_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace quorrin::win32
