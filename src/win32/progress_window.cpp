// The progress window.
#include "win32/progress_window.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>

#include "win32/dpi.h"
#include "win32/window_style.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

namespace {
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kListId = 200;
constexpr int kStatusId = 201;

// The list: lines that wrap are drawn by the window (each entry as high as its lines), with the
// vertical scroll bar always there, so that the width the lines wrap in does not change when it
// comes; a list of one-line entries scrolls sideways instead.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                             (kProgressWindow.wrapsLines ? LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_DISABLENOSCROLL : WS_HSCROLL);
// Room left and right of a wrapped line's text, in design pixels.
constexpr int kTextMargin = 2;

// Whether a line may break between a and b: after a space, a separator or a Japanese mark, and
// between characters of Japanese text (which has no spaces).
bool BreaksBetween(wchar_t a, wchar_t b) {
  if (b >= 0xDC00 && b <= 0xDFFF) return false;  // the second half of a character beyond 16 bits
  switch (a) {
    case L' ': case L'\\': case L'/': case L')': case L'　': case L'、': case L'。': case L'）': case L'：': case L'_': case L'-':
      return true;
    default:
      return (a >= 0x3000 && b >= 0x3000) || (a >= 0x3000 && b > L' ' && b < 0x80 && b != L')' && b != L'.') ||
             (b >= 0x3000 && a < 0x80 && a != L'(');
  }
}

// Where the text breaks into lines no wider than `width` pixels in the DC's font: the index at
// which each line after the first begins. At the last place a line may break that fits, or, in a
// word too long for a line, after the last character that fits.
std::vector<std::size_t> LineBreaks(HDC dc, const std::wstring& text, int width) {
  std::vector<std::size_t> breaks;
  for (std::size_t begin = 0; begin < text.size();) {
    const int rest = static_cast<int>(text.size() - begin);
    int fit = 0;
    SIZE size{};
    GetTextExtentExPointW(dc, text.data() + begin, rest, std::max(1, width), &fit, nullptr, &size);
    if (fit >= rest) break;
    std::size_t cut = begin + static_cast<std::size_t>(std::max(1, fit));
    if (cut < text.size() && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF && cut - begin > 1) --cut;  // not within a character
    for (std::size_t k = cut; k > begin + 1; --k) {
      if (BreaksBetween(text[k - 1], text[k])) {
        cut = k;
        break;
      }
    }
    breaks.push_back(cut);
    begin = cut;
  }
  return breaks;
}

std::wstring LineText(HWND list, WPARAM row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
  std::wstring line(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(line.data()));
  line.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  return line;
}
}  // namespace

void ProgressWindow::RegisterClass(HINSTANCE instance) { RegisterWindowClass(instance, WindowProc, kProgressWindowClass); }

ProgressWindow::ProgressWindow(HINSTANCE instance, HWND owner) {
  const DesignPoint place = kProgressWindow.firstPlace;
  const DesignSize size = kProgressWindow.firstOuterSize;
  window_ = CreateWindowExW(0, kProgressWindowClass, Wide(kProgressWindow.caption).c_str(), kStyle, place.left, place.top, size.width, size.height,
                            owner, nullptr, instance, this);
  const UINT dpi = WindowDpi(window_);
  SetWindowPos(window_, nullptr, place.left, place.top, Scaled(size.width, dpi), Scaled(size.height, dpi),
               SWP_NOZORDER | SWP_NOACTIVATE);
  list = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"", kListStyle, 0, 0, 10, 10, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
  statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, 10,
                               10, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), instance, nullptr);
  // The system's visual style would paint over the bar's colour.
  SetWindowTheme(statusBar, L"", L"");
  PaintStatusBarGreen(statusBar);
  SendMessageW(statusBar, SB_SIMPLE, TRUE, 0);
  SendMessageW(statusBar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(kStatusGreen)));
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  MakeFont();
  Layout();
}

ProgressWindow::~ProgressWindow() {
  if (window_) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
}

void ProgressWindow::MakeFont() {
  const UINT dpi = WindowDpi(window_);
  HFONT old = font_;
  font_ = MakeGuiFont(kProgressWindow.fontPixels, dpi);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  SendMessageW(statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, Scaled(kListLineHeight, dpi));
  if (old) DeleteObject(old);
  MeasureLines();
}

int ProgressWindow::TextWidth() const {
  RECT client{};
  GetClientRect(list, &client);
  return std::max<int>(1, client.right - 2 * Scaled(kTextMargin, WindowDpi(window_)));
}

int ProgressWindow::MeasureLine(const std::wstring& text) const {
  HDC dc = GetDC(list);
  const HGDIOBJ previous = SelectObject(dc, font_);
  const std::size_t lines = LineBreaks(dc, text, TextWidth()).size() + 1;
  SelectObject(dc, previous);
  ReleaseDC(list, dc);
  const int height = static_cast<int>(lines) * Scaled(kListLineHeight, WindowDpi(window_));
  return std::min(255, height);  // the most a list's entry can be
}

void ProgressWindow::MeasureLines() {
  if (!kProgressWindow.wrapsLines) return;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i)
    SendMessageW(list, LB_SETITEMHEIGHT, static_cast<WPARAM>(i), MeasureLine(LineText(list, static_cast<WPARAM>(i))));
  InvalidateRect(list, nullptr, TRUE);
}

// Each line of the entry in a band of the design's line height, its text in the middle of it, as
// a line of a plain list.
void ProgressWindow::DrawLine(const DRAWITEMSTRUCT& item) const {
  if (item.itemID == static_cast<UINT>(-1)) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, selected ? GetSysColorBrush(COLOR_HIGHLIGHT) : WindowGreenBrush());
  const std::wstring text = LineText(list, item.itemID);
  const HGDIOBJ previous = SelectObject(item.hDC, font_);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const UINT dpi = WindowDpi(window_);
  const int margin = Scaled(kTextMargin, dpi), band = Scaled(kListLineHeight, dpi);
  std::vector<std::size_t> ends = LineBreaks(item.hDC, text, TextWidth());
  ends.push_back(text.size());
  std::size_t begin = 0;
  for (std::size_t i = 0; i < ends.size(); ++i) {
    RECT r{item.rcItem.left + margin, item.rcItem.top + static_cast<LONG>(i) * band, item.rcItem.right - margin,
           item.rcItem.top + static_cast<LONG>(i + 1) * band};
    DrawTextW(item.hDC, text.data() + begin, static_cast<int>(ends[i] - begin), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    begin = ends[i];
  }
  SelectObject(item.hDC, previous);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

void ProgressWindow::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int statusHeight = Scaled(kStatusBarHeight, WindowDpi(window_));
  const int listHeight = client.bottom > statusHeight ? client.bottom - statusHeight : 0;
  RECT before{};
  GetClientRect(list, &before);
  MoveWindow(list, 0, 0, client.right, listHeight, TRUE);
  MoveWindow(statusBar, 0, listHeight, client.right, statusHeight, TRUE);
  RECT after{};
  GetClientRect(list, &after);
  if (after.right != before.right) MeasureLines();  // the lines wrap anew in the new width
}

void ProgressWindow::Show() { ShowWindow(window_, SW_SHOWNOACTIVATE); }
void ProgressWindow::Hide() { ShowWindow(window_, SW_HIDE); }
bool ProgressWindow::Visible() const { return IsWindowVisible(window_) != FALSE; }
void ProgressWindow::ClearLines() { SendMessageW(list, LB_RESETCONTENT, 0, 0); }

void ProgressWindow::AddLine(const std::wstring& text) {
  const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0 && kProgressWindow.wrapsLines) SendMessageW(list, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MeasureLine(text));
  if (index >= 0) SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateWindow(list);
}

std::vector<std::wstring> ProgressWindow::Lines() const {
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) lines.push_back(LineText(list, static_cast<WPARAM>(i)));
  return lines;
}

int ProgressWindow::SelectedLine() const { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }

RECT ProgressWindow::OuterRect() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r;
}

void ProgressWindow::SetOuterRect(int left, int top, int width, int height) {
  const UINT dpi = WindowDpi(window_);
  if (width < Scaled(kProgressWindow.smallestSize.width, dpi)) width = Scaled(kProgressWindow.smallestSize.width, dpi);
  if (height < Scaled(kProgressWindow.smallestSize.height, dpi)) height = Scaled(kProgressWindow.smallestSize.height, dpi);
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK ProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT ProgressWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    case WM_CLOSE:
      Hide();  // closing it by hand only hides it
      return 0;
    case WM_CTLCOLORLISTBOX:
      SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(kWindowGreen));
      return reinterpret_cast<LRESULT>(WindowGreenBrush());
    case WM_MEASUREITEM: {
      // Asked as an entry is added, before its text can be read back: one line, until AddLine
      // measures the text itself.
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (measure->CtlType != ODT_LISTBOX) break;
      measure->itemHeight = static_cast<UINT>(Scaled(kListLineHeight, WindowDpi(window_)));
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->hwndItem != list) break;
      DrawLine(*item);
      return TRUE;
    }
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      MakeFont();
      Layout();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace quorrin::win32
