// The progress window.
#include "win32/form2.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "win32/dpi.h"
#include "win32/look.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

namespace {
// Keeps a top-level window filled by a list box above a green status bar. The constructor makes
// the window and both controls, then stores the object in the window's GWLP_USERDATA; from then on
// WindowProc passes messages to Handle, which lays the controls out again after a change of size
// or DPI. Callers add lines and read them back straight from the list box, which holds the only
// copy of the text. RegisterClass has to run before the first object is made.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kListId = 200;
constexpr int kStatusId = 201;
}  // namespace

void TForm2::RegisterClass(HINSTANCE instance) { RegisterWindowClass(instance, WindowProc, kForm2Class); }

TForm2::TForm2(HINSTANCE instance, HWND owner) {
  // The window's DPI can only be asked for once the window exists, so it is made at the design
  // size and then resized to the scaled one. The place itself is not scaled.
  const DesignPoint place = kForm2.firstPlace;
  const DesignSize size = kForm2.firstOuterSize;
  window_ = CreateWindowExW(0, kForm2Class, Wide(kForm2.caption).c_str(), kStyle, place.left, place.top, size.width, size.height,
                            owner, nullptr, instance, this);
  const UINT dpi = WindowDpi(window_);
  SetWindowPos(window_, nullptr, place.left, place.top, Scaled(size.width, dpi), Scaled(size.height, dpi),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The 10 by 10 size is only a start, as Layout sets the real one. LBS_NOINTEGRALHEIGHT stops the
  // list from shrinking to whole lines, which would leave a gap above the bar.
  ListBox1 = CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", L"",
                             WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY, 0, 0, 10, 10,
                             window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
  // The two CCS styles keep the bar from sizing and placing itself, which is left to Layout.
  StatusBar1 = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN, 0, 0, 10,
                               10, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusId)), instance, nullptr);
  // The system's visual style would paint over the bar's colour.
  SetWindowTheme(StatusBar1, L"", L"");
  PaintStatusBarGreen(StatusBar1);
  SendMessageW(StatusBar1, SB_SIMPLE, TRUE, 0);
  SendMessageW(StatusBar1, SB_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(kStatusGreen)));
  // Set only now that both controls exist: the WM_SIZE messages sent before this go to
  // DefWindowProcW and not to Layout. That is why Layout is called by hand below.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  MakeFont();
  Layout();
}

TForm2::~TForm2() {
  if (window_) {
    // Cleared first, so that the messages DestroyWindow sends no longer reach this object.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (font_) DeleteObject(font_);
}

void TForm2::MakeFont() {
  const UINT dpi = WindowDpi(window_);
  HFONT old = font_;
  font_ = MakeGuiFont(kForm2.fontPixels, dpi);
  SendMessageW(ListBox1, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  SendMessageW(StatusBar1, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
  // Comes after WM_SETFONT, because a list box takes a line height from its new font and would
  // replace this one.
  SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, Scaled(kListLineHeight, dpi));
  // The old font goes only when both controls have the new one; on the first call there is none.
  if (old) DeleteObject(old);
}

void TForm2::Layout() {
  RECT client{};
  GetClientRect(window_, &client);
  const int statusHeight = Scaled(kStatusBarHeight, WindowDpi(window_));
  // A client area 300 high with a bar of 20 gives a list of 280. In one lower than the bar the
  // list gets height 0, never a negative one, and the bar starts at the top.
  const int listHeight = client.bottom > statusHeight ? client.bottom - statusHeight : 0;
  MoveWindow(ListBox1, 0, 0, client.right, listHeight, TRUE);
  MoveWindow(StatusBar1, 0, listHeight, client.right, statusHeight, TRUE);
}

void TForm2::Show() { ShowWindow(window_, SW_SHOWNOACTIVATE); }
void TForm2::Hide() { ShowWindow(window_, SW_HIDE); }
bool TForm2::Visible() const { return IsWindowVisible(window_) != FALSE; }
void TForm2::ClearLines() { SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0); }

void TForm2::AddLine(const std::wstring& text) {
  const LRESULT index = SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The index is negative when the list box could not take the line; the selection then stays
  // where it was.
  if (index >= 0) SendMessageW(ListBox1, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  UpdateWindow(ListBox1);
}

std::vector<std::wstring> TForm2::Lines() const {
  std::vector<std::wstring> lines;
  const LRESULT count = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(ListBox1, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // One character more than the length, for the terminator LB_GETTEXT writes: "abc" needs a
    // buffer of 4 and is cut back to 3 below. A line whose length cannot be read becomes an empty
    // string, so the indexes still match the list's.
    std::wstring line(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    SendMessageW(ListBox1, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    lines.push_back(line);
  }
  return lines;
}

// Gives LB_ERR, which is -1, when no line is selected.
int TForm2::SelectedLine() const { return static_cast<int>(SendMessageW(ListBox1, LB_GETCURSEL, 0, 0)); }

RECT TForm2::OuterRect() const {
  RECT r{};
  GetWindowRect(window_, &r);
  return r;
}

void TForm2::SetOuterRect(int left, int top, int width, int height) {
  const UINT dpi = WindowDpi(window_);
  if (width < Scaled(kForm2.smallestSize.width, dpi)) width = Scaled(kForm2.smallestSize.width, dpi);
  if (height < Scaled(kForm2.smallestSize.height, dpi)) height = Scaled(kForm2.smallestSize.height, dpi);
  SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TForm2*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT TForm2::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      Layout();
      return 0;
    // DefWindowProcW would destroy the window, while window_ and the controls are still needed for
    // later lines.
    case WM_CLOSE:
      Hide();  // closing it by hand only hides it
      return 0;
    case WM_CTLCOLORLISTBOX:
      // This colours the ground behind the text, and the returned brush the rest of the list. The
      // brush is shared by the process and must not be deleted here.
      SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(kWindowGreen));
      return reinterpret_cast<LRESULT>(WindowGreenBrush());
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      MakeFont();
      // Called again because SetWindowPos sends no WM_SIZE if the size stays the same, while the
      // bar's scaled height still changes.
      Layout();
      return 0;
    }
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace quorrin::win32
