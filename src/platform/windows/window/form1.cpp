// The main window on the system's own controls.
#include "platform/windows/window/form1.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/windows/window/dpi.h"
#include "platform/windows/window/form2.h"
#include "platform/windows/window/look.h"
#include "platform/windows/window/preview.h"
#include "platform/windows/window/wide_text.h"

namespace quorrin::win32 {

namespace {

// Not WS_CLIPCHILDREN: the group box leaves its inside to the window's green.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
constexpr SIZE kClientSize{436, 300};
constexpr int kFirstLeft = 192, kFirstTop = 107;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kPushButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Checked by the window, not by the system: a click checks an option and never unchecks it, and
// the settings may leave all four off.
constexpr DWORD kOption = kChild | WS_TABSTOP | BS_RADIOBUTTON;

// Every control of the form: where it stands at 96 DPI (client pixels) and its font size.
struct ControlPlace {
  // Pointer to the TForm1 member that holds the control's handle, so that one table serves both
  // passes: BuildControls stores each new handle through it and Layout reads it back to place the
  // control.
  HWND TForm1::*member;
  int id;
  const wchar_t* windowClass;
  const wchar_t* caption;
  DWORD style;
  DWORD exStyle;
  int left, top, width, height;
  int fontPixels;
};

// The order of the rows is the order of creation, and with it the order in which Tab visits the
// controls. WS_GROUP on RadioButton1 opens the group of four options and WS_GROUP on Edit1 ends
// it, so the arrow keys stay among the options. The status bar fills the bottom of the client
// area: its top is 300 - 19 = 281.
const ControlPlace kControls[] = {
    {&TForm1::GroupBox1, kGroupBox1, L"BUTTON", L"保存先(&S)", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 433, 65, 13},
    {&TForm1::RadioButton1, kRadioButton1, L"BUTTON", L"デスクトップ", kOption | WS_GROUP, 0, 8, 16, 104, 17, 13},
    {&TForm1::RadioButton2, kRadioButton2, L"BUTTON", L"マイドキュメント", kOption, 0, 120, 16, 128, 17, 13},
    {&TForm1::RadioButton3, kRadioButton3, L"BUTTON", L"元ファイルのフォルダ", kOption, 0, 256, 16, 168, 17, 13},
    {&TForm1::RadioButton4, kRadioButton4, L"BUTTON", L"指定フォルダ", kOption, 0, 8, 40, 104, 17, 13},
    {&TForm1::Edit1, kEdit1, L"EDIT", L"", kChild | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 120, 36, 273, 21, 13},
    {&TForm1::Button1, kButton1, L"BUTTON", L"参照", kPushButton, 0, 392, 36, 35, 22, 11},
    {&TForm1::Label1, kLabel1, L"STATIC", L"変換元ファイル一覧", kChild | SS_LEFT | SS_NOPREFIX, 0, 8, 72, 160, 13, 13},
    {&TForm1::ListBox1, kListBox1, L"LISTBOX", L"",
     kChild | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE, 0,
     88, 393, 161, 13},
    {&TForm1::Button2, kButton2, L"BUTTON", L"追加", kPushButton, 0, 392, 88, 43, 25, 13},
    {&TForm1::Button3, kButton3, L"BUTTON", L"削除", kPushButton, 0, 392, 120, 43, 25, 13},
    {&TForm1::Button6, kButton6, L"BUTTON", L"全消", kPushButton, 0, 392, 152, 43, 25, 13},
    {&TForm1::Button4, kButton4, L"BUTTON", L"変換(&R)", kPushButton, 0, 144, 248, 145, 33, 16},
    {&TForm1::Button5, kButton5, L"BUTTON", L"閉じる(&X)", kPushButton, 0, 344, 252, 91, 25, 13},
    {&TForm1::StatusBar1, kStatusBar1, STATUSCLASSNAMEW, L"", kChild | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 0,
     kClientSize.cy - kStatusHeight, kClientSize.cx, kStatusHeight, 13},
};

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  // One place more than the length, for the terminator that GetWindowTextW writes; the resize
  // below then cuts the string to the characters really copied. Empty text and a failed call both
  // end as an empty string.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::wstring ListText(HWND list, WPARAM row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
  // LB_GETTEXTLEN answers -1 (LB_ERR) for a row that does not exist, which must not become a
  // buffer size. Such a row and an empty entry both give an empty string.
  if (length <= 0) return {};
  // LB_GETTEXT is told no buffer size, so the buffer must hold the whole entry and its terminator
  // beforehand.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

bool Checked(HWND option) { return SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND option, bool checked) { SendMessageW(option, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); }

// Called by EnumDisplayMonitors once per monitor; list carries the address of the vector in
// Screens. The edges become a position and a size: left 1920 and right 3840 give a width of 1920.
// A monitor to the left of the primary one has a negative left.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  reinterpret_cast<std::vector<ScreenRect>*>(list)->push_back(
      {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
  return TRUE;
}

}  // namespace

TForm1Setup SetupForExecutable(const std::filesystem::path& exePath) {
  TForm1Setup setup;
  setup.settingsPath = SettingsPath(exePath);
  // parent_path leaves off the separator after an ordinary folder, so it is added here, as
  // exeFolder is expected to end with one. An empty exePath leaves exeFolder empty.
  if (!exePath.empty()) setup.exeFolder = PathToUtf8(exePath.parent_path()) + "\\";
  return setup;
}

// CreateWindowExW fails for a class that is not registered, so this comes before any constructor
// that makes a window. The preview's class is registered here too, although its window is made
// only when first asked for.
void TForm1::RegisterClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, WindowProc, kForm1Class);
  TForm2::RegisterClass(instance);
  TPreview::RegisterClass(instance);
}

// Members are initialised in the order of their declaration: the session first, then the two
// references into it, and setup_ last, so setup is copied from before it is moved. The session
// receives this object as its WindowFace while there is neither a window nor a control, so the
// face is usable only once the body has run. The body must read setup_, as setup has been emptied
// by the move.
TForm1::TForm1(HINSTANCE instance, TForm1Setup setup)
    : session_(std::make_unique<WindowSession>(
          WindowSessionSetup{setup.settingsPath, setup.exeFolder, setup.commandLine}, static_cast<WindowFace&>(*this))),
      converting(session_->converting),
      abortRequested(session_->abortRequested),
      instance_(instance),
      setup_(std::move(setup)) {
  if (setup_.dialogs == nullptr) ownDialogs_ = std::make_unique<TSystemDialogs>();
  // A TDialogs passed in through the setup stays the caller's and must outlive this window; only
  // the one made here is owned.
  dialogs_ = setup_.dialogs ? setup_.dialogs : ownDialogs_.get();
  // The size of 100 by 100 is a placeholder: Layout sets the real one once the resolution and the
  // frame are known.
  window_ = CreateWindowExW(kExStyle, kForm1Class, L"Quorrin Ver.1.00", kStyle, kFirstLeft, kFirstTop, 100, 100, nullptr,
                            nullptr, instance, nullptr);
  // Messages sent while CreateWindowExW runs find no object here and go to DefWindowProcW, so
  // Handle never sees WM_CREATE. From this line on WindowProc passes messages to Handle.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Set before Layout, which is then called with the same value and so finds no old fonts to
  // replace.
  dpi_ = WindowDpi(window_);
  BuildControls(instance);
  Layout(dpi_);
  Form2 = std::make_unique<TForm2>(instance, window_);
}

TForm1::~TForm1() {
  preview_.reset();
  Form2.reset();
  if (window_ && IsWindow(window_)) {
    // Cuts the window off from this object first: the WM_DESTROY that follows goes to
    // DefWindowProcW, so destroying a form neither calls into a half-destroyed object nor posts a
    // quit message. When WM_CLOSE has already destroyed the window, the IsWindow test skips this
    // block.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  // Last, because the controls use these fonts until their window is gone.
  for (auto& [pixels, font] : fonts_) DeleteObject(font);
}

// Creates the controls at their unscaled design places; Layout, which the constructor calls next,
// scales them and gives them their fonts. For a child window the menu argument carries the
// identifier that comes back in WM_COMMAND.
void TForm1::BuildControls(HINSTANCE instance) {
  for (const ControlPlace& c : kControls)
    this->*c.member = CreateWindowExW(c.exStyle, c.windowClass, c.caption, c.style, c.left, c.top, c.width, c.height,
                                      window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
  // The frame of the destination choice under the controls it holds, so that it never hides them.
  SetWindowPos(GroupBox1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The system's visual style would paint over the bar's colour.
  SetWindowTheme(StatusBar1, L"", L"");
  PaintStatusBarGreen(StatusBar1);
  // SetStatus writes to the simple-mode text (SB_SIMPLEID), which the bar displays only in this
  // mode.
  SendMessageW(StatusBar1, SB_SIMPLE, TRUE, 0);
  SendMessageW(StatusBar1, SB_SETBKCOLOR, 0, static_cast<LPARAM>(kStatusGreen));
  SetChecked(RadioButton1, true);
}

HFONT TForm1::Font(int designPixels) {
  // A size asked for the first time is inserted as a null handle and filled in through the
  // reference. The table uses 11, 13 and 16, so three fonts serve all the controls.
  HFONT& font = fonts_[designPixels];
  if (font == nullptr) font = MakeGuiFont(designPixels, dpi_);
  return font;
}

void TForm1::Layout(UINT dpi) {
  // The fonts of the old resolution go once the controls hold the new ones.
  std::map<int, HFONT> oldFonts;
  // On a change of resolution the cache is emptied and dpi_ updated before the loop below calls
  // Font, which would otherwise hand out fonts of the old size.
  if (dpi != dpi_) {
    oldFonts.swap(fonts_);
    dpi_ = dpi;
  }
  // The client area is what the design sizes; the frame is whatever the system draws around it now.
  RECT outer{}, client{};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  // client.right is the client width, as a client rectangle starts at 0. An outer width of 200
  // with a client width of 184 means a frame of 16, so at 96 DPI the window becomes 436 + 16 = 452
  // wide.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window_, nullptr, 0, 0, Scaled(kClientSize.cx, dpi) + frameWidth, Scaled(kClientSize.cy, dpi) + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const ControlPlace& c : kControls) {
    HWND control = this->*c.member;
    SetWindowPos(control, nullptr, Scaled(c.left, dpi), Scaled(c.top, dpi), Scaled(c.width, dpi), Scaled(c.height, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(c.fontPixels)), TRUE);
  }
  // After WM_SETFONT, because a list box takes its row height from a font it is given and would
  // overwrite this one.
  SendMessageW(ListBox1, LB_SETITEMHEIGHT, 0, Scaled(kListLineHeight, dpi));
  for (auto& [pixels, font] : oldFonts) DeleteObject(font);
}

// The leading :: is needed: the member ShowWindow would hide the system's function. The call sends
// WM_SHOWWINDOW, through which Handle runs FormShow before this returns.
void TForm1::Show() { ::ShowWindow(window_, SW_SHOWNORMAL); }

std::wstring TForm1::StatusText() const { return StatusBarText(StatusBar1); }

// The handlers.

void TForm1::FormShow() {
  // FormShow is reached more than once: RunDesktopWindow calls it directly for a command line, and
  // each later showing of the window sends WM_SHOWWINDOW. Only the first may start the session.
  if (session_->Shown()) return;
  DragAcceptFiles(window_, TRUE);
  session_->FormShow();
}

void TForm1::FormCloseQuery(bool& canClose) {
  // Only ever lowers the flag, so the caller must set it to true beforehand, as WM_CLOSE does.
  if (!session_->FormCloseQuery()) canClose = false;
}

void TForm1::FormClose() { session_->FormClose(); }

void TForm1::WMDropFiles(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files, and a null buffer for a path's length
  // without its terminator.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(got);
    paths.push_back(Utf8(path));
  }
  // Frees the drop's memory, so every path must have been copied by now and drop must not be used
  // afterwards.
  DragFinish(drop);
  // Keeps the list from repainting for each added entry. Turning redraw on again does not paint
  // what changed meanwhile, hence the InvalidateRect.
  SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
  session_->WMDropFiles(paths);
  SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(ListBox1, nullptr, TRUE);
}

void TForm1::Button1Click() { session_->Button1Click(); }
void TForm1::Button2Click() { session_->Button2Click(); }
void TForm1::Button3Click() { session_->Button3Click(); }
void TForm1::Button4Click() { session_->Button4Click(); }
void TForm1::Button5Click() { session_->Button5Click(); }
void TForm1::Button6Click() { session_->Button6Click(); }
void TForm1::ListBox1DblClick() { session_->ListBox1DblClick(); }
bool TForm1::RunConversion() { return session_->RunConversion(); }

void TForm1::RadioButtonClick(HWND option) {
  // Setting all four gives a click its exclusivity, and clicking the checked option leaves it
  // checked.
  for (HWND other : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) SetChecked(other, other == option);
}

void TForm1::ShowPreview() {
  if (!preview_) preview_ = std::make_unique<TPreview>(instance_, window_);
  preview_->Show();
  // After Show, because UpdatePreview does nothing while the preview is not visible.
  UpdatePreview();
}

void TForm1::UpdatePreview() {
  if (!preview_ || !preview_->Visible()) return;
  const std::optional<std::string> entry = FocusedListEntry();
  // With no current entry the preview is given an empty path.
  preview_->ShowFile(entry.value_or(std::string()));
}

// Messages.

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

void TForm1::OnCommand(int id, int code, HWND control) {
  // A menu choice arrives with code 0, the value of BN_CLICKED, so the preview command is handled
  // here as well, with control null. The dialog keys Enter and Esc can send the identifiers 1 and
  // 2; the form's own start at 100, so those fall to the default.
  if (code == BN_CLICKED) {
    switch (id) {
      case kButton1: return Button1Click();
      case kButton2: return Button2Click();
      case kButton3: return Button3Click();
      case kButton4: return Button4Click();
      case kButton5: return Button5Click();
      case kButton6: return Button6Click();
      case kRadioButton1:
      case kRadioButton2:
      case kRadioButton3:
      case kRadioButton4: return RadioButtonClick(control);
      case kPreviewCommand: return ShowPreview();
      default: break;
    }
  }
  // Notification codes repeat between kinds of control, so the identifier has to be checked with
  // the code.
  if (id == kListBox1 && code == LBN_DBLCLK) ListBox1DblClick();
  if (id == kListBox1 && code == LBN_SELCHANGE) UpdatePreview();
}

LRESULT TForm1::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) FormShow();
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_DROPFILES:
      WMDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == ListBox1) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kPreviewCommand, L"プレビュー(&P)");
        // The coordinates are signed: on a monitor left of the primary one a low word of 0xFF9C
        // means -100, not 65436.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Both are -1 when the menu was asked for from the keyboard; it then opens at the mouse
        // pointer.
        if (at.x == -1 && at.y == -1) GetCursorPos(&at);
        // The choice comes back as a WM_COMMAND with kPreviewCommand, which OnCommand handles. It
        // carries only the number, so the menu can be destroyed at once.
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
        DestroyMenu(menu);
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), kWindowGreen);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // The control fills its background with the returned brush, which is shared by the whole
      // process and must not be deleted.
      return reinterpret_cast<LRESULT>(WindowGreenBrush());
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the position is taken from the suggested rectangle; Layout works out the size from
      // the design.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      Layout(HIWORD(wParam));
      return 0;
    }
    case WM_CLOSE: {
      bool canClose = true;
      FormCloseQuery(canClose);
      if (!canClose) return 0;
      // Before DestroyWindow, so that the session can still read the controls through WindowFace.
      FormClose();
      DestroyWindow(window_);
      return 0;
    }
    case WM_DESTROY:
      // The quit message ends the loop in RunDesktopWindow, which returns its 0 as the exit code.
      if (setup_.quitWhenClosed) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// WindowFace: what the session's handlers do to the controls.

std::vector<std::string> TForm1::ListEntries() const {
  std::vector<std::string> entries;
  const LRESULT count = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) entries.push_back(Utf8(ListText(ListBox1, static_cast<WPARAM>(i))));
  return entries;
}

std::vector<bool> TForm1::ListSelection() const {
  std::vector<bool> selected;
  const LRESULT count = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  // Index i is the same row as in ListEntries. Only a positive answer counts as selected, so
  // LB_ERR (-1) reads as not selected.
  for (LRESULT i = 0; i < count; ++i) selected.push_back(SendMessageW(ListBox1, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
  return selected;
}

void TForm1::AppendListEntry(const std::string& path) {
  const std::wstring text = Wide(path);
  // The list box has no LBS_SORT, so the entry goes to the end and rows keep the order in which
  // they were added.
  SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The rows below move up by one, so several rows must be removed from the last to the first: once
// row 1 is gone, the former row 3 is row 2.
void TForm1::RemoveListEntry(std::size_t row) { SendMessageW(ListBox1, LB_DELETESTRING, row, 0); }

void TForm1::ClearList() { SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0); }

std::optional<std::string> TForm1::FocusedListEntry() const {
  const LRESULT count = SendMessageW(ListBox1, LB_GETCOUNT, 0, 0);
  const LRESULT caret = SendMessageW(ListBox1, LB_GETCARETINDEX, 0, 0);
  // The caret is a single row even when several are selected. The count is tested too, as an empty
  // list has no row to read whatever the caret index says.
  if (count <= 0 || caret < 0 || caret >= count) return std::nullopt;
  return Utf8(ListText(ListBox1, static_cast<WPARAM>(caret)));
}

void TForm1::ShowProgress() {
  Form2->Show();
  Form2->ClearLines();
}

void TForm1::AppendProgressLine(const std::string& line) { Form2->AddLine(Wide(line)); }

void TForm1::HideProgress() { Form2->Hide(); }

void TForm1::SetStatus(const std::string& text) {
  const std::wstring wide = Wide(text);
  SendMessageW(StatusBar1, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
  // The run does not return to the message loop between files: paint now, not later.
  UpdateWindow(StatusBar1);
}

void TForm1::ProcessMessages() {
  MSG msg;
  // Takes what is waiting and returns without blocking. Handlers run from inside the caller here,
  // and one of them may destroy the window, hence the IsWindow test for each message.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Not ours to take: the program's own message loop ends on it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      // Going on with the loop would fetch the quit message just posted again, without end.
      return;
    }
    if (IsWindow(window_) && IsDialogMessageW(window_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool TForm1::IsEscDown() {
  if (setup_.escKeyDown) return setup_.escKeyDown();
  // The high bit says that the key is down now; the mask drops the other bits. The message queue
  // is not involved, so this works between two calls of ProcessMessages.
  return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

void TForm1::SetRunControlsEnabled(bool enabled) {
  // Button5 is left out, so a close can still be asked for during a run; FormCloseQuery then
  // decides.
  for (HWND button : {Button1, Button2, Button3, Button4, Button6}) EnableWindow(button, enabled ? TRUE : FALSE);
}

// A disabled window cannot take the focus, so the buttons must have been enabled again first.
void TForm1::FocusAddButton() { SetFocus(Button2); }

TSettings TForm1::WindowSettings() const {
  TSettings s;
  RECT main{};
  GetWindowRect(window_, &main);
  const RECT progress = Form2->OuterRect();
  s.mainLeft = main.left;
  s.mainTop = main.top;
  s.progressLeft = progress.left;
  s.progressTop = progress.top;
  s.progressWidth = progress.right - progress.left;
  s.progressHeight = progress.bottom - progress.top;
  s.destDesktop = Checked(RadioButton1);
  s.destDocuments = Checked(RadioButton2);
  s.destSourceFolder = Checked(RadioButton3);
  s.destNamedFolder = Checked(RadioButton4);
  s.namedFolder = Utf8(WindowText(Edit1));
  return s;
}

void TForm1::ApplyWindowSettings(const TSettings& s) {
  // Position only: the main window's size always comes from Layout, while the progress window's
  // size is restored too.
  SetWindowPos(window_, nullptr, s.mainLeft, s.mainTop, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
  Form2->SetOuterRect(s.progressLeft, s.progressTop, s.progressWidth, s.progressHeight);
  // Set one by one, without the exclusivity of a click: the settings may have all four off.
  SetChecked(RadioButton1, s.destDesktop);
  SetChecked(RadioButton2, s.destDocuments);
  SetChecked(RadioButton3, s.destSourceFolder);
  SetChecked(RadioButton4, s.destNamedFolder);
  SetWindowTextW(Edit1, Wide(s.namedFolder).c_str());
}

std::vector<ScreenRect> TForm1::Screens() const {
  std::vector<ScreenRect> screens;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
  return screens;
}

std::string TForm1::NamedFolderText() const { return Utf8(WindowText(Edit1)); }

void TForm1::SetNamedFolderText(const std::string& text) { SetWindowTextW(Edit1, Wide(text).c_str()); }

bool TForm1::ConfirmRun() { return dialogs_->ConfirmRun(window_); }

std::optional<std::string> TForm1::ChooseFolderFile(const std::string& startFolder) {
  const std::optional<std::wstring> folder = dialogs_->ChooseFolder(window_, Wide(startFolder));
  if (!folder) return std::nullopt;
  // The folder itself, ended by its separator: its folder part is the folder.
  std::wstring path = *folder;
  // "D:\Out" becomes "D:\Out\", while "D:\" already ends with its separator and stays as it is.
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return Utf8(path);
}

std::vector<std::string> TForm1::ChooseDrawings(const std::string& startFolder) {
  std::vector<std::string> files;
  for (const std::wstring& file : dialogs_->ChooseDrawings(window_, Wide(startFolder))) files.push_back(Utf8(file));
  return files;
}

void TForm1::OpenInRegisteredProgram(const std::string& path) { dialogs_->OpenInRegisteredProgram(window_, Wide(path)); }

void TForm1::ShowError(const std::string& text) { dialogs_->ShowError(window_, Wide(text)); }

// Sent, not posted: the query, FormClose and the destruction are over when this returns, unless
// the close was refused. window_ may then name a window that no longer exists.
void TForm1::CloseWindow() { SendMessageW(window_, WM_CLOSE, 0, 0); }

void TForm1::ShowWindow() { ::ShowWindow(window_, SW_SHOW); }

}  // namespace quorrin::win32
