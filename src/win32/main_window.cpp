// The main window on the system's own controls.
#include "win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <iterator>
#include <optional>

#include "app/window_face.h"
#include "platform/folders.h"
#include "platform/path_text.h"
#include "win32/dpi.h"
#include "win32/progress_window.h"
#include "win32/window_style.h"
#include "win32/preview.h"
#include "win32/wide_text.h"

namespace quorrin::win32 {

namespace {

// Not WS_CLIPCHILDREN: the group box leaves its inside to the window's green.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Lets keyboard navigation reach the controls inside; the keys themselves are handled by
// IsDialogMessageW in Face::ProcessMessages.
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

// WS_CLIPSIBLINGS keeps a control from painting over a neighbour it overlaps. The group box spells
// out its own styles without it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kPushButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Checked by the session, not by the system: a click checks an option and never unchecks it, and
// the settings may leave all four off.
constexpr DWORD kOption = kChild | WS_TABSTOP | BS_RADIOBUTTON;

// The controls of the design as this window makes them: where it keeps each, and the system's
// window class and styles. In the order of the design's table.
struct ControlWindow {
  // A pointer to member, since the table is shared by all windows: ControlHandle applies it to one
  // window to reach that window's handle.
  HWND MainWindow::*member;
  const wchar_t* windowClass;
  DWORD style;
  DWORD exStyle;
};

// Rows are found by the Control's value, so a row out of order would give a control another's
// class and handle. WS_GROUP on the first option opens the group the arrow keys move in, and
// WS_GROUP on the folder box ends it.
const ControlWindow kControlWindows[] = {
    {&MainWindow::destinationGroup, L"BUTTON", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0},
    {&MainWindow::desktopOption, L"BUTTON", kOption | WS_GROUP, 0},
    {&MainWindow::documentsOption, L"BUTTON", kOption, 0},
    {&MainWindow::sourceFolderOption, L"BUTTON", kOption, 0},
    {&MainWindow::namedFolderOption, L"BUTTON", kOption, 0},
    {&MainWindow::namedFolderBox, L"EDIT", kChild | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
    {&MainWindow::browseButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::listTitle, L"STATIC", kChild | SS_LEFT | SS_NOPREFIX, 0},
    {&MainWindow::drawingList, L"LISTBOX", kChild | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
     WS_EX_CLIENTEDGE},
    {&MainWindow::addButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::removeButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::clearButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::runButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::closeButton, L"BUTTON", kPushButton, 0},
    {&MainWindow::statusBar, STATUSCLASSNAMEW, kChild | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0},
};
// This checks the number of rows, not their order, which has to be kept by hand.
static_assert(std::size(kControlWindows) == kControlCount, "one window for each control of the design");

// The control whose WM_COMMAND messages carry the identifier, if any.
std::optional<Control> ControlOf(int id) {
  // Undoes CommandId. The 15 controls give indexes 0 to 14; the menu's 150 gives 50 and the
  // IDCANCEL that Esc sends, 2, gives -98, so both are turned away.
  const int index = id - CommandId(Control::kDestinationGroup);
  if (index < 0 || index >= static_cast<int>(kControlCount)) return std::nullopt;
  return static_cast<Control>(index);
}

// The buffer has one place more for the terminating null. The text is then cut to the count really
// copied, which may be less than the length announced; a failure counts as 0 and gives an empty
// string.
std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

std::wstring ListText(HWND list, WPARAM row) {
  // LB_ERR is negative, so a row that does not exist reads as an empty string, as an empty entry
  // does.
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Called once per monitor; the list parameter carries the vector's address. Edges become sizes: a
// monitor from 1920 to 3840 across and 0 to 1080 down is kept as {1920, 0, 1920, 1080}. Returning
// TRUE asks for the next monitor.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
  reinterpret_cast<std::vector<ScreenRect>*>(list)->push_back(
      {rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top});
  return TRUE;
}

}  // namespace

// What the session's handlers do to the controls.
class MainWindow::Face final : public WindowFace {
 public:
  // Keeps the reference and touches nothing of the form, which is still under construction at this
  // point.
  explicit Face(MainWindow& form) : f_(form) {}

  void SetEnabled(Control control, bool enabled) override { EnableWindow(f_.ControlHandle(control), enabled ? TRUE : FALSE); }
  void Focus(Control control) override { SetFocus(f_.ControlHandle(control)); }
  bool Checked(Control option) const override { return SendMessageW(f_.ControlHandle(option), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // BM_SETCHECK sends no BN_CLICKED, so a change made here does not come back through OnCommand.
  // Nor does it uncheck the other options: with BS_RADIOBUTTON the caller has to do that.
  void SetChecked(Control option, bool checked) override {
    SendMessageW(f_.ControlHandle(option), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  std::string NamedFolderText() const override { return Utf8(WindowText(f_.namedFolderBox)); }
  void SetNamedFolderText(const std::string& text) override { SetWindowTextW(f_.namedFolderBox, Wide(text).c_str()); }

  std::vector<std::string> ListEntries() const override {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageW(f_.drawingList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) entries.push_back(Utf8(ListText(f_.drawingList, static_cast<WPARAM>(i))));
    return entries;
  }
  // One flag per row, in the order of ListEntries. LB_GETSEL answers with a negative LB_ERR on
  // failure, so only a value above 0 counts as selected.
  std::vector<bool> ListSelection() const override {
    std::vector<bool> selected;
    const LRESULT count = SendMessageW(f_.drawingList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) selected.push_back(SendMessageW(f_.drawingList, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
    return selected;
  }
  // The list has no LBS_SORT, so LB_ADDSTRING puts the entry last and the rows keep the order in
  // which they were added.
  void AppendListEntry(const std::string& path) override {
    const std::wstring text = Wide(path);
    SendMessageW(f_.drawingList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The rows below move up by one. To remove rows 1 and 3, take 3 first; after removing 1, the old
  // row 3 would be row 2.
  void RemoveListEntry(std::size_t row) override { SendMessageW(f_.drawingList, LB_DELETESTRING, row, 0); }
  void ClearList() override { SendMessageW(f_.drawingList, LB_RESETCONTENT, 0, 0); }
  std::optional<std::string> FocusedListEntry() const override {
    const LRESULT count = SendMessageW(f_.drawingList, LB_GETCOUNT, 0, 0);
    // The caret rather than the selection: in this list several rows can be selected, but one has
    // the caret. The checks against the count cover an empty list.
    const LRESULT caret = SendMessageW(f_.drawingList, LB_GETCARETINDEX, 0, 0);
    if (count <= 0 || caret < 0 || caret >= count) return std::nullopt;
    return Utf8(ListText(f_.drawingList, static_cast<WPARAM>(caret)));
  }

  void ShowProgress() override {
    f_.progress->Show();
    f_.progress->ClearLines();
  }
  void AppendProgressLine(const std::string& line) override { f_.progress->AddLine(Wide(line)); }
  void HideProgress() override { f_.progress->Hide(); }
  void SetStatus(const std::string& text) override {
    const std::wstring wide = Wide(text);
    SendMessageW(f_.statusBar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide.c_str()));
    // The run does not return to the message loop between files: paint now, not later.
    UpdateWindow(f_.statusBar);
  }
  // Empties the queue of the whole thread, not just of this window, so the progress and preview
  // windows stay alive during a run too. Handlers can therefore run in the middle of a conversion.
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Not ours to take: the program's own message loop ends on it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        // Going on with the loop would fetch the reposted WM_QUIT again and again.
        return;
      }
      // IsDialogMessageW gives Tab, the arrow keys and the Alt letters their meaning and
      // dispatches what it takes, hence the continue. IsWindow is asked each time because a
      // message handled just before may have destroyed the window.
      if (IsWindow(f_.window_) && IsDialogMessageW(f_.window_, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  bool IsEscDown() override {
    if (f_.setup_.escKeyDown) return f_.setup_.escKeyDown();
    // The top bit says that the key is down now. The key's state is read directly, without waiting
    // for a key message to be dispatched.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
  }

  // The main window gives only its corner, since its size follows from the design and the
  // resolution; the progress window gives its size as well.
  WindowPlaces Places() const override {
    RECT main{};
    GetWindowRect(f_.window_, &main);
    const RECT progress = f_.progress->OuterRect();
    return {main.left, main.top, {progress.left, progress.top, progress.right - progress.left, progress.bottom - progress.top}};
  }
  void SetPlaces(const WindowPlaces& places) override {
    SetWindowPos(f_.window_, nullptr, places.mainLeft, places.mainTop, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    f_.progress->SetOuterRect(places.progress.left, places.progress.top, places.progress.width, places.progress.height);
  }
  std::vector<ScreenRect> Screens() const override {
    std::vector<ScreenRect> screens;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screens));
    return screens;
  }

  bool ConfirmRun() override { return f_.dialogs_->ConfirmRun(f_.window_); }
  bool ConfirmRestore() override { return f_.dialogs_->ConfirmRestore(f_.window_); }
  std::optional<std::string> ChooseFolderFile(const std::string& startFolder) override {
    const std::optional<std::wstring> folder = f_.dialogs_->ChooseFolder(f_.window_, Wide(startFolder));
    if (!folder) return std::nullopt;
    // The folder itself, ended by its separator: its folder part is the folder.
    std::wstring path = *folder;
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return Utf8(path);
  }
  std::vector<std::string> ChooseDrawings(const std::string& startFolder) override {
    std::vector<std::string> files;
    for (const std::wstring& file : f_.dialogs_->ChooseDrawings(f_.window_, Wide(startFolder))) files.push_back(Utf8(file));
    return files;
  }
  void OpenInRegisteredProgram(const std::string& path) override { f_.dialogs_->OpenInRegisteredProgram(f_.window_, Wide(path)); }
  void ShowError(const std::string& text) override { f_.dialogs_->ShowError(f_.window_, Wide(text)); }

  // Takes the same way as the title bar's button, so the session can still refuse in
  // CloseRequested. SendMessageW returns after WM_CLOSE is handled: the window may be gone by
  // then.
  void CloseWindow() override { SendMessageW(f_.window_, WM_CLOSE, 0, 0); }
  void ShowWindow() override { ::ShowWindow(f_.window_, SW_SHOW); }

 private:
  MainWindow& f_;
};

MainWindowSetup SetupForExecutable(const std::filesystem::path& exePath) {
  MainWindowSetup setup;
  setup.settingsPath = SettingsPath(exePath);
  if (!exePath.empty()) setup.exeFolder = PathToUtf8(exePath.parent_path()) + "\\";
  return setup;
}

void MainWindow::RegisterClasses(HINSTANCE instance) {
  RegisterWindowClass(instance, WindowProc, kMainWindowClass);
  ProgressWindow::RegisterClass(instance);
  PreviewWindow::RegisterClass(instance);
}

// The order of the members matters here: session_ is declared before setup_, so it copies its
// values out of the parameter before setup_ moves them away. The session also needs face_ to exist
// first.
MainWindow::MainWindow(HINSTANCE instance, MainWindowSetup setup)
    : face_(std::make_unique<Face>(*this)),
      session_(std::make_unique<WindowSession>(WindowSessionSetup{setup.settingsPath, setup.exeFolder, setup.commandLine}, *face_)),
      instance_(instance),
      setup_(std::move(setup)) {
  // Dialogs handed in stay the caller's and have to outlive this window; only the system's own are
  // owned here.
  if (setup_.dialogs == nullptr) ownDialogs_ = std::make_unique<SystemDialogs>();
  dialogs_ = setup_.dialogs ? setup_.dialogs : ownDialogs_.get();
  // The size of 100 by 100 is provisional. The resolution is known only once there is a window,
  // and Layout then sets the real size.
  window_ = CreateWindowExW(kExStyle, kMainWindowClass, Wide(kMainWindow.caption).c_str(), kStyle, kMainWindow.firstPlace.left,
                            kMainWindow.firstPlace.top, 100, 100, nullptr, nullptr, instance, nullptr);
  // Until this is set WindowProc leaves messages to the system; from here on they reach Handle,
  // including those the controls send while they are built.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  dpi_ = WindowDpi(window_);
  BuildControls(instance);
  Layout(dpi_);
  progress = std::make_unique<ProgressWindow>(instance, window_);
}

// The preview and progress windows go first, because destroying their owner would destroy them as
// well. With the pointer cleared, WM_DESTROY no longer reaches Handle and posts no quit message.
// IsWindow covers a window already closed through WM_CLOSE. The fonts go last, after the controls
// that use them.
MainWindow::~MainWindow() {
  preview_.reset();
  progress.reset();
  if (window_ && IsWindow(window_)) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  for (auto& [pixels, font] : fonts_) DeleteObject(font);
}

// Returns a reference, so that BuildControls can store the new handle through it.
HWND& MainWindow::ControlHandle(Control control) { return this->*kControlWindows[static_cast<std::size_t>(control)].member; }

void MainWindow::BuildControls(HINSTANCE instance) {
  // Tab visits the controls in the order of their creation, so the design's table sets it. Places
  // are still unscaled here; Layout scales them. For a child window the menu argument carries the
  // identifier that WM_COMMAND brings back.
  for (const ControlDesign& c : kMainWindowControls) {
    const ControlWindow& w = kControlWindows[static_cast<std::size_t>(c.control)];
    ControlHandle(c.control) =
        CreateWindowExW(w.exStyle, w.windowClass, Wide(c.caption).c_str(), w.style, c.place.left, c.place.top, c.place.width,
                        c.place.height, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(CommandId(c.control))), instance, nullptr);
  }
  // The frame of the destination choice under the controls it holds, so that it never hides them.
  SetWindowPos(destinationGroup, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The system's visual style would paint over the bar's colour.
  SetWindowTheme(statusBar, L"", L"");
  PaintStatusBarGreen(statusBar);
  // In simple mode the bar shows a single text, the one SetStatus writes under SB_SIMPLEID.
  SendMessageW(statusBar, SB_SIMPLE, TRUE, 0);
  SendMessageW(statusBar, SB_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(kStatusGreen)));
  for (const ControlDesign& c : kMainWindowControls)
    if (c.Has(kCheckedAtFirst)) face_->SetChecked(c.control, true);
}

// One font per design size, made at first use and shared by the controls of that size. The map
// owns it: WM_SETFONT does not hand it over.
HFONT MainWindow::Font(int designPixels) {
  HFONT& font = fonts_[designPixels];
  if (font == nullptr) font = MakeGuiFont(designPixels, dpi_);
  return font;
}

void MainWindow::Layout(UINT dpi) {
  // The fonts of the old resolution go once the controls hold the new ones.
  std::map<int, HFONT> oldFonts;
  // With fonts_ emptied and dpi_ set before the loop below, Font makes new fonts at the new
  // resolution. On the constructor's call the two values are equal and nothing is swapped.
  if (dpi != dpi_) {
    oldFonts.swap(fonts_);
    dpi_ = dpi;
  }
  // The client area is what the design sizes; the frame is whatever the system draws around it now.
  RECT outer{}, client{};
  GetWindowRect(window_, &outer);
  GetClientRect(window_, &client);
  // A window 416 wide with a client area 400 wide has 16 of frame; for a client area of 600 the
  // window is then made 616 wide.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window_, nullptr, 0, 0, Scaled(kMainWindow.clientSize.width, dpi) + frameWidth,
               Scaled(kMainWindow.clientSize.height, dpi) + frameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const ControlDesign& c : kMainWindowControls) {
    HWND control = ControlHandle(c.control);
    SetWindowPos(control, nullptr, Scaled(c.place.left, dpi), Scaled(c.place.top, dpi), Scaled(c.place.width, dpi),
                 Scaled(c.place.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(c.fontPixels)), TRUE);
  }
  // After the loop, since a list box resets its line height when it gets a font.
  SendMessageW(drawingList, LB_SETITEMHEIGHT, 0, Scaled(kListLineHeight, dpi));
  for (auto& [pixels, font] : oldFonts) DeleteObject(font);
}

void MainWindow::Show() { ::ShowWindow(window_, SW_SHOWNORMAL); }

std::wstring MainWindow::StatusText() const { return StatusBarText(statusBar); }

void MainWindow::ProcessWaitingMessages() { face_->ProcessMessages(); }

// The handlers.

void MainWindow::FirstShown() {
  // WM_SHOWWINDOW comes at each showing; only the first may start the session.
  if (session_->Shown()) return;
  DragAcceptFiles(window_, TRUE);
  session_->FirstShown();
}

// Asked for 0xFFFFFFFF, DragQueryFileW gives the number of files; asked without a buffer, a path's
// length without its null. DragFinish frees the drop, so the paths are copied before it and the
// handle is of no use after this call.
void MainWindow::FilesDropped(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(got);
    paths.push_back(Utf8(path));
  }
  DragFinish(drop);
  // Keeps the list from repainting for each file added. Turning redraw on again does not repaint
  // what was missed, hence the InvalidateRect.
  SendMessageW(drawingList, WM_SETREDRAW, FALSE, 0);
  session_->FilesDropped(paths);
  SendMessageW(drawingList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(drawingList, nullptr, TRUE);
}

void MainWindow::ShowPreview() {
  if (!preview_) preview_ = std::make_unique<PreviewWindow>(instance_, window_);
  // Shown before it is filled, because UpdatePreview does nothing for a hidden window. Closing the
  // preview merely hides it, so later calls use the same one.
  preview_->Show();
  UpdatePreview();
}

void MainWindow::UpdatePreview() {
  if (!preview_ || !preview_->Visible()) return;
  const std::optional<std::string> entry = face_->FocusedListEntry();
  // Without a current entry the empty path clears the preview.
  preview_->ShowFile(entry.value_or(std::string()));
}

// Messages.

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

void MainWindow::OnCommand(int id, int code) {
  // A menu command arrives with 0 as its code, which is also the value of BN_CLICKED.
  if (id == kPreviewCommand && code == BN_CLICKED) return ShowPreview();
  if (id == kRestoreCommandId && code == BN_CLICKED) {
    session_->RestoreSelected();
    return;
  }
  const std::optional<Control> control = ControlOf(id);
  if (!control) return;
  if (code == BN_CLICKED) session_->Clicked(*control);
  // Notification codes are numbered per window class, and LBN_DBLCLK has the value of a button's
  // BN_HILITE, so the control is checked along with the code.
  if (*control == Control::kDrawingList && code == LBN_DBLCLK) session_->DrawingDoubleClicked();
  if (*control == Control::kDrawingList && code == LBN_SELCHANGE) UpdatePreview();
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      if (wParam) FirstShown();
      break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_DROPFILES:
      FilesDropped(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) == drawingList) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, kPreviewCommand, Wide(kMainWindow.previewCommand).c_str());
        // The menu can open during a run, since the run processes messages; restoring is greyed
        // until it ends.
        AppendMenuW(menu, MF_STRING | (session_->converting ? MF_GRAYED : 0), kRestoreCommandId, Wide(kRestoreCommand).c_str());
        // Coordinates are signed: on a screen left of the main one, x may be -100, which LOWORD
        // alone would read as 65436. When the menu is opened from the keyboard both are -1, and
        // the mouse position serves instead.
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.x == -1 && at.y == -1) GetCursorPos(&at);
        // The choice arrives later as WM_COMMAND, in OnCommand.
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr);
        DestroyMenu(menu);
        return 0;
      }
      break;
    // The returned brush fills the control's background, and the text is drawn on it without a box
    // of its own. The system does not free the brush. The list and the enabled folder box ask with
    // other messages and keep the system's colours.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(kWindowGreen));
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(WindowGreenBrush());
    case WM_DPICHANGED: {
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      // Only the suggested position is taken; Layout works out the size from the design, so that
      // rounding does not build up from one change to the next.
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
      Layout(HIWORD(wParam));
      return 0;
    }
    case WM_CLOSE:
      // Returning without DefWindowProcW keeps the window open. Closing is called before
      // DestroyWindow, while the controls can still be read.
      if (!session_->CloseRequested()) return 0;
      session_->Closing();
      DestroyWindow(window_);
      return 0;
    case WM_DESTROY:
      if (setup_.quitWhenClosed) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace quorrin::win32
