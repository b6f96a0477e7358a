// The native Windows window driven through its messages, in this test's own process (under Wine
// and a virtual display in the test command): the controls as laid out, drops, the list buttons,
// the convert button with its question, runs with Esc and close requests, the settings from one
// start to the next, the program started with drawings as arguments, and bad input (thousands of
// files, names outside code page 932, a drawing that fails, a target held open or read-only, a
// destination that disappears, a desktop folder that is missing, settings files of garbage).
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/entry_failure.h"
#include "app/run_texts.h"
#include "app/settings_file.h"
#include "platform/folder_lock.h"
#include "run_fixtures.h"
#include "support/samples.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "win32/progress_window.h"
#include "win32/wide_text.h"
#include "win32/preview.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;
using win32::MainWindow;

// Both overloads end in path::wstring(), so a name built from UTF-8 text and one taken from a path
// can be compared with each other and with what the controls hold.
std::wstring W(const std::string& utf8) { return U8Path(utf8).wstring(); }
std::wstring W(const fs::path& p) { return p.wstring(); }

// Dialogs answered by the test, each use recorded.
class FakeDialogs : public win32::Dialogs {
 public:
  // Unset until a test fills it, so ChooseFolder returns no folder by default.
  std::optional<std::wstring> folderAnswer;
  // Kept in call order, so a comparison with a whole vector checks both where each dialog started
  // and how many were opened.
  std::vector<std::wstring> folderStarts;
  // Returned again at each call until a test changes it: a second click on the add button gets the
  // same names once more.
  std::vector<std::wstring> drawingsAnswer;
  std::vector<std::wstring> drawingsStarts;
  // Yes by default, so a click on the convert button goes straight into the run; a test of the
  // refusal sets it to false first.
  bool confirmAnswer = true;
  int confirmAsked = 0;
  bool restoreAnswer = true;
  int restoreAsked = 0;
  std::vector<std::wstring> opened;
  std::vector<std::wstring> errors;

  std::optional<std::wstring> ChooseFolder(HWND, const std::wstring& start) override {
    folderStarts.push_back(start);
    return folderAnswer;
  }
  std::vector<std::wstring> ChooseDrawings(HWND, const std::wstring& start) override {
    drawingsStarts.push_back(start);
    return drawingsAnswer;
  }
  bool ConfirmRun(HWND) override {
    ++confirmAsked;
    return confirmAnswer;
  }
  bool ConfirmRestore(HWND) override {
    ++restoreAsked;
    return restoreAnswer;
  }
  void OpenInRegisteredProgram(HWND, const std::wstring& path) override { opened.push_back(path); }
  void ShowError(HWND, const std::wstring& text) override { errors.push_back(text); }
};

// The messages waiting for this thread, dispatched.
void Pump() {
  MSG msg;
  // PeekMessageW returns at once when the queue is empty, so the loop ends instead of waiting as
  // GetMessageW would. The null window handle takes in messages for each window of this thread,
  // the progress window included.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // PeekMessageW reports WM_QUIT like any other message. It is dropped here, so a quit request
    // left by one window does not end the loop before the remaining messages are dispatched.
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// BM_CLICK is sent, not posted, to a window of this same thread, so the whole handler, a complete
// conversion run included, has finished when Click returns. That is why the tests can check
// results on the next statement.
void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }

std::vector<std::wstring> Items(HWND list) {
  std::vector<std::wstring> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // LB_GETTEXTLEN counts without the ending zero, but LB_GETTEXT writes it, so the buffer needs
    // one character more and is cut back afterwards. For "a" the length is 1, the buffer 2 and the
    // result 1 again.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    items.push_back(text);
  }
  return items;
}

std::wstring Text(HWND window) {
  // GetWindowTextW wants a size that includes the ending zero and returns the characters copied
  // without it. A window without text gives a buffer of one character and an empty result.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool Checked(HWND option) { return SendMessageW(option, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Gives one digit per option in the order desktop, documents, source folder, named folder: "0010"
// is the source folder alone. "0000" is possible too, when the settings select none of them.
std::string CheckedOptions(const MainWindow& f) {
  std::string s;
  for (HWND option : {f.desktopOption, f.documentsOption, f.sourceFolderOption, f.namedFolderOption}) s += Checked(option) ? '1' : '0';
  return s;
}

// What the shell hands a window when files are dropped on it: a DROPFILES block with the names,
// wide, each ended by a zero and the list by another.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
  // Starts at 1 for the zero that ends the list; each name then adds its own length and its own
  // zero. The names "ab" and "c" need 1 + 3 + 2 = 6 characters after the header.
  std::size_t chars = 1;
  for (const std::wstring& name : names) chars += name.size() + 1;
  // GMEM_ZEROINIT supplies all the ending zeros, which the copying loop below relies on, since it
  // writes the names only. Without it the reader of the block would run past the last name.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(block));
  // This is an offset in bytes from the start of the block, not a pointer, so the names are found
  // wherever the movable block is locked.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& name : names) {
    std::copy(name.begin(), name.end(), text);
    // Steps over the name and the zero already standing behind it, to where the next name begins.
    text += name.size() + 1;
  }
  GlobalUnlock(block);
  // The block is not freed here: under the rules for WM_DROPFILES the window that receives the
  // message releases it with DragFinish.
  return static_cast<HDROP>(block);
}

void Drop(const MainWindow& f, const std::vector<std::wstring>& names) {
  // Sent, so the names have been handled when Drop returns. A test that needs the drop to arrive
  // in the middle of a run posts a block from MakeDrop instead.
  SendMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0);
}

// A control's rectangle in its window's client pixels.
RECT PlaceIn(HWND control, HWND parent) {
  RECT r{};
  GetWindowRect(control, &r);
  // A null source window means screen coordinates, which is what GetWindowRect gives. The count of
  // 2 treats the rectangle as two points, its top left and its bottom right corner.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  // The font handle stays the control's own and is only read. A control with no font set answers
  // with null, and then the zeroed structure is returned, which matches none of the expected faces
  // or heights.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

std::string SettingsText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A main window as the program makes it, with its settings file in a folder of the test's, the
// dialogs answered by the test, and Esc answered by `esc` (never down when empty).
struct Window {
  // Declared before the paths because members are initialised in the order of declaration and
  // those below are built from it. It is also destroyed after them, so the folder outlasts the
  // window that uses it.
  TempFolder dir;
  fs::path in = dir / "in";
  fs::path out = dir / "out";
  // Does not exist at first, so the window made by the constructor starts from the default
  // settings. A test that wants others writes this file and then calls Make again.
  fs::path settings = dir / "quorrin.dat";
  // Only a name; the folder is not created. It ends in a backslash because the dialogs are
  // expected to be started with exactly this text as long as no other folder is known.
  std::string exeFolder = Utf8(dir / "bin") + "\\";
  FakeDialogs dialogs;
  std::function<bool()> esc;
  // Make copies this pointer into the setup, so a test that puts other dialogs here has to do it
  // before the Make that should use them.
  win32::Dialogs* useDialogs = &dialogs;
  std::unique_ptr<MainWindow> form;

  explicit Window(std::vector<std::string> commandLine = {}) {
    // A static initialiser runs once per process, while each test makes its own Window.
    // Registering a window class a second time under the same name would fail.
    static const bool registered = [] {
      INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
      InitCommonControlsEx(&controls);
      MainWindow::RegisterClasses(GetModuleHandleW(nullptr));
      return true;
    }();
    (void)registered;
    fs::create_directory(in);
    fs::create_directory(out);
    Make(std::move(commandLine));
  }
  ~Window() {
    // The window is destroyed first, while the dialogs and the folder still exist, and the
    // messages left in the thread's queue are then taken out so that they do not turn up in the
    // next test.
    form.reset();
    Pump();
  }
  void Make(std::vector<std::string> commandLine = {}) {
    // The old window goes before the new one is made, so two never exist side by side. References
    // obtained earlier from Shown or ShownToOut are no longer valid after this.
    form.reset();
    win32::MainWindowSetup setup;
    setup.settingsPath = settings;
    setup.exeFolder = exeFolder;
    setup.commandLine = std::move(commandLine);
    setup.dialogs = useDialogs;
    // Looks at esc at each call instead of copying it, so a test may set, replace or clear the
    // hook after the window has been made, even between two runs.
    setup.escKeyDown = [this] { return esc ? esc() : false; };
    setup.quitWhenClosed = false;
    form = std::make_unique<MainWindow>(GetModuleHandleW(nullptr), setup);
  }
  MainWindow& Shown() {
    form->Show();
    // Lets the messages caused by showing the window be handled before a test looks at it.
    Pump();
    return *form;
  }
  // A shown window whose destination is the named folder `out`.
  MainWindow& ShownToOut() {
    // The first six lines place the two windows, the next four are the options in the order
    // CheckedOptions reports them, and the eleventh is the named folder. Here the fourth option is
    // set, so output goes to out. The file is written before Make so that the new window starts
    // from it.
    WriteFileBytes(settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", Utf8(out), ""}));
    Make();
    return Shown();
  }
  std::wstring Drawing(const std::string& name, const std::string& bytes = PartFigureDrawing()) const {
    WriteFileBytes(in / U8Path(name), bytes);
    // The same path is returned as was written, in the form the list shows it, so tests compare
    // this value directly with list entries and progress lines.
    return W(in / U8Path(name));
  }
  void List(const std::vector<std::wstring>& entries) {
    // Adds to the list box directly, past the checks a drop goes through. This lets a test list
    // names with no file behind them, such as "a", or a .dxf that a drop would refuse.
    for (const std::wstring& e : entries) SendMessageW(form->drawingList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  }
};

TEST(Win32Layout, ControlsStandWhereTheFormPutsThemWithTheirCaptionsAndFonts) {
  Window w;
  MainWindow& f = w.Shown();
  EXPECT_EQ(Text(f.Handle()), L"Quorrin Ver.1.00");
  RECT client{};
  GetClientRect(f.Handle(), &client);
  EXPECT_EQ(client.right, 436);
  EXPECT_EQ(client.bottom, 300);
  const LONG style = GetWindowLongW(f.Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed border";

  struct Case {
    HWND control;
    const wchar_t* caption;
    RECT place;  // left, top, right, bottom in client pixels
    // Given as a positive size; the font's lfHeight is expected to be its negative, which in
    // Windows means the height of the characters without the internal leading. 13 here is
    // therefore -13 in the LOGFONTW.
    int fontPixels;
  };
  // The right and bottom edges are exclusive, as in any RECT. Some neighbours overlap by one
  // pixel: the folder box ends at 393 and its browse button starts at 392, and the list and the
  // buttons beside it do the same.
  const Case cases[] = {
      {f.destinationGroup, L"保存先(&S)", {0, 0, 433, 65}, 13},
      {f.desktopOption, L"デスクトップ", {8, 16, 112, 33}, 13},
      {f.documentsOption, L"マイドキュメント", {120, 16, 248, 33}, 13},
      {f.sourceFolderOption, L"元ファイルのフォルダ", {256, 16, 424, 33}, 13},
      {f.namedFolderOption, L"指定フォルダ", {8, 40, 112, 57}, 13},
      {f.namedFolderBox, L"", {120, 36, 393, 57}, 13},
      {f.browseButton, L"参照", {392, 36, 427, 58}, 11},
      {f.listTitle, L"変換元ファイル一覧", {8, 72, 168, 85}, 13},
      {f.drawingList, L"", {0, 88, 393, 249}, 13},
      {f.addButton, L"追加", {392, 88, 435, 113}, 13},
      {f.removeButton, L"削除", {392, 120, 435, 145}, 13},
      {f.clearButton, L"全消", {392, 152, 435, 177}, 13},
      {f.runButton, L"変換(&R)", {144, 248, 289, 281}, 16},
      {f.closeButton, L"閉じる(&X)", {344, 252, 435, 277}, 13},
      {f.statusBar, L"", {0, 281, 436, 300}, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << GetDlgCtrlID(c.control));
    EXPECT_EQ(Text(c.control), c.caption);
    const RECT r = PlaceIn(c.control, f.Handle());
    EXPECT_EQ(r.left, c.place.left);
    EXPECT_EQ(r.top, c.place.top);
    EXPECT_EQ(r.right, c.place.right);
    EXPECT_EQ(r.bottom, c.place.bottom);
    const LOGFONTW font = FontOf(c.control);
    EXPECT_STREQ(font.lfFaceName, L"ＭＳ ゴシック");
    EXPECT_EQ(font.lfHeight, -c.fontPixels);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  }
  EXPECT_TRUE(Checked(f.desktopOption)) << "デスクトップ at first";
  EXPECT_TRUE(GetWindowLongW(f.drawingList, GWL_STYLE) & LBS_EXTENDEDSEL) << "several entries selectable";
  EXPECT_EQ(SendMessageW(f.drawingList, LB_GETITEMHEIGHT, 0, 0), 13);
  EXPECT_TRUE(SendMessageW(f.statusBar, SB_ISSIMPLE, 0, 0)) << "one text";

  // The colours as the screen shows them: the window's light green, and the status bar's.
  UpdateWindow(f.Handle());
  // UpdateWindow paints the main window itself; the child controls are painted by their own
  // messages, which Pump dispatches. Both must have happened before pixels are read from the
  // screen.
  Pump();
  const auto seen = [&](HWND window, POINT at) {
    ClientToScreen(window, &at);
    // The screen's device context gives what is really visible at that point, child windows
    // included, where the window's own context could not show the status bar's colour.
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
  };
  // The point lies on bare window: the list's title ends at x 168, the list begins at y 88 and the
  // option group ends at y 65.
  EXPECT_EQ(seen(f.Handle(), {300, 80}), RGB(192, 220, 192)) << "beside the list's title";
  EXPECT_EQ(seen(f.Handle(), {420, 290}), RGB(145, 193, 145)) << "the status bar";
  // The window answers WM_CTLCOLORSTATIC with the background brush for an option button. Nothing
  // is drawn, so a memory context is enough, and the brush is only inspected, not deleted, because
  // it belongs to the window.
  HDC dc = CreateCompatibleDC(nullptr);
  LOGBRUSH brush{};
  GetObjectW(reinterpret_cast<HBRUSH>(SendMessageW(f.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                   reinterpret_cast<LPARAM>(f.desktopOption))),
             sizeof brush, &brush);
  DeleteDC(dc);
  EXPECT_EQ(brush.lbColor, RGB(192, 220, 192)) << "behind the options";

  // The progress window.
  win32::ProgressWindow& p = *f.progress;
  EXPECT_EQ(Text(p.Handle()), L"変換処理");
  EXPECT_FALSE(p.Visible());
  const RECT outer = p.OuterRect();
  EXPECT_EQ(outer.left, 194);
  EXPECT_EQ(outer.top, 107);
  EXPECT_EQ(outer.right - outer.left, 416);
  EXPECT_EQ(outer.bottom - outer.top, 219);
  // A line is added first so that the height asked for belongs to an existing entry, and it is
  // cleared again before the other checks.
  p.AddLine(L"a.jww");
  EXPECT_EQ(SendMessageW(p.list, LB_GETITEMHEIGHT, 0, 0), 13) << "a line of the list";
  p.ClearLines();
  EXPECT_STREQ(FontOf(p.list).lfFaceName, L"ＭＳ ゴシック");
  RECT main{};
  GetWindowRect(f.Handle(), &main);
  EXPECT_EQ(main.left, 192);
  EXPECT_EQ(main.top, 107);
}

TEST(Win32Layout, AMonitorOfAnotherDpiScalesTheWindowItsControlsAndFonts) {
  Window w;
  MainWindow& f = w.Shown();
  struct Case {
    UINT dpi;
    SIZE client;
    RECT button4, listBox1;
    LONG font13, font16, font11;
    LRESULT lineHeight;
  };
  // MulDiv rounds halves away from zero: 145 x 1.5 = 217.5 -> 218.
  const Case cases[] = {
      {144, {654, 450}, {216, 372, 434, 422}, {0, 132, 590, 374}, -20, -24, -17, 20},
      {192, {872, 600}, {288, 496, 578, 562}, {0, 176, 786, 498}, -26, -32, -22, 26},
      {96, {436, 300}, {144, 248, 289, 281}, {0, 88, 393, 249}, -13, -16, -11, 13},
  };
  // The order matters: 192 follows 144, so sizes must be computed from the 96 DPI layout and not
  // from the last scaled one. The button's width of 145 becomes 218 at 144 DPI; scaling that again
  // by 192/144 would give 291 instead of 290. The return to 96 shows that nothing was lost.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
    // The suggested size equals the expected client size. A window with a border and caption could
    // not have that client area inside an outer rectangle of the same size, so the test requires
    // the window to take the position from the suggestion and to work out its own outer size.
    RECT suggested{300, 200, 300 + c.client.cx, 200 + c.client.cy};
    // The message is sent by hand with the new DPI in both halves of the first parameter, as the
    // system would send it, so no second monitor is needed.
    SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT client{};
    GetClientRect(f.Handle(), &client);
    EXPECT_EQ(client.right, c.client.cx);
    EXPECT_EQ(client.bottom, c.client.cy);
    RECT main{};
    GetWindowRect(f.Handle(), &main);
    EXPECT_EQ(main.left, 300) << "placed where the system suggests";
    for (const auto& [control, place] : {std::pair{f.runButton, c.button4}, std::pair{f.drawingList, c.listBox1}}) {
      const RECT r = PlaceIn(control, f.Handle());
      EXPECT_EQ(r.left, place.left);
      EXPECT_EQ(r.top, place.top);
      EXPECT_EQ(r.right, place.right);
      EXPECT_EQ(r.bottom, place.bottom);
    }
    EXPECT_EQ(FontOf(f.drawingList).lfHeight, c.font13);
    EXPECT_EQ(FontOf(f.runButton).lfHeight, c.font16);
    EXPECT_EQ(FontOf(f.browseButton).lfHeight, c.font11);
    EXPECT_EQ(SendMessageW(f.drawingList, LB_GETITEMHEIGHT, 0, 0), c.lineHeight);
  }
}

// At the size the settings give the progress window, every line can be read whole: one longer
// than the list is wide goes on under itself, a line of text at a time, drawn there, and nothing
// is hidden sideways; a wider window takes it in fewer lines.
TEST(Win32Layout, EveryProgressLineReadsWholeAtTheWindowsSize) {
  Window w;
  MainWindow& f = w.Shown();
  win32::ProgressWindow& p = *f.progress;
  // Beside the main window rather than under it, at the size of the settings, so that the screen
  // shows what it draws.
  const RECT first = p.OuterRect();
  p.SetOuterRect(700, first.top, first.right - first.left, first.bottom - first.top);
  p.Show();
  const std::vector<std::wstring> lines = {
      L"a.jww", L"C:\\Users\\user\\Documents\\図面\\令和6年度\\第2工区\\詳細図\\道路改良工事_一般平面図_その1.jww",
      L"b.jww", L"　失敗：置き換える先のリンクの行き先がない(または循環している)ため、置き換えていません"};
  for (const std::wstring& line : lines) p.AddLine(line);
  SendMessageW(p.list, LB_SETCURSEL, 0, 0);  // the long lines drawn unselected, green on green
  UpdateWindow(p.list);
  Pump();

  // Used at two widths, 416 and 1100 pixels. Its demands do not depend on where the text is
  // broken, only on the lines lying within the list and having enough height.
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    RECT client{};
    GetClientRect(p.list, &client);
    HDC dc = GetDC(p.list);
    // The text is measured in the list's own font; in the context's default font the widths would
    // say nothing about the lines shown. The previous font is put back before the context is
    // released.
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(p.list, WM_GETFONT, 0, 0)));
    // Asks for entry 0, the short "a.jww", which serves as the height of a single text line in the
    // checks below.
    const LRESULT lineHeight = SendMessageW(p.list, LB_GETITEMHEIGHT, 0, 0);
    EXPECT_EQ(lineHeight, 13) << "a short line stays one line";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(Utf8(lines[i]));
      RECT r{};
      SendMessageW(p.list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
      EXPECT_GE(r.left, 0);
      EXPECT_LE(r.right, client.right) << "within the list's width";
      const LRESULT height = SendMessageW(p.list, LB_GETITEMHEIGHT, i, 0);
      EXPECT_EQ(height % lineHeight, 0) << "whole lines";
      // However it is broken, the text needs at least this many lines of the list's width.
      SIZE extent{};
      GetTextExtentPoint32W(dc, lines[i].c_str(), static_cast<int>(lines[i].size()), &extent);
      // The division rounds up: a text 900 pixels wide in a list of 400 gives (900 + 399) / 400 =
      // 3 lines, so at least 39 pixels. The height may be greater, because a break can leave room
      // at the end of a line.
      EXPECT_GE(height, lineHeight * ((extent.cx + client.right - 1) / client.right));
    }
    SelectObject(dc, previous);
    ReleaseDC(p.list, dc);
    EXPECT_FALSE(GetWindowLongW(p.list, GWL_STYLE) & WS_HSCROLL) << "nothing to scroll to sideways";
  };
  check("at 416 pixels");
  // Entry 3 is the failure reason, the last of the four lines and the one followed through the
  // rest of this part.
  const LRESULT reasonHeight = SendMessageW(p.list, LB_GETITEMHEIGHT, 3, 0);
  EXPECT_GT(reasonHeight, 13) << "the reason does not fit on one line of 416 pixels, and is wrapped";
  const RECT outer = p.OuterRect();
  EXPECT_EQ(outer.right - outer.left, 416) << "the window keeps its size";

  // The reason's second line is drawn: text, not the list's green, in the band under its first
  // (the last line of the list: nothing else could be drawn there).
  RECT reason{};
  SendMessageW(p.list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&reason));
  MapWindowPoints(p.list, nullptr, reinterpret_cast<POINT*>(&reason), 2);
  const int bandWidth = reason.right - reason.left;
  BITMAPINFO info{};
  // The negative height stores the top row first, and 32 bits per pixel leave no padding between
  // rows, so the pixels can be counted below as one flat array of bandWidth x 13 values.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), bandWidth, -13, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC copy = CreateCompatibleDC(screen);
  HBITMAP band = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ previousBitmap = SelectObject(copy, band);
  BitBlt(copy, 0, 0, bandWidth, 13, screen, reason.left, reason.top + 13, SRCCOPY);  // the second line's band, at once
  // GDI may hold drawing calls back in a batch. The bitmap's memory is read directly below, so the
  // copy has to be completed first.
  GdiFlush();
  int inked = 0;
  // The mask removes the unused top byte of each pixel. What remains is red, green, blue from high
  // to low, and 0xC0DCC0 is 192, 220, 192, the same light green that the main window has.
  for (int k = 0; k < bandWidth * 13; ++k) inked += (static_cast<const std::uint32_t*>(bits)[k] & 0xFFFFFF) != 0xC0DCC0;  // not the green
  // The band is taken out of the context before it is deleted, since a bitmap should not be
  // deleted while selected. The pixel memory goes with it, which is why the counting comes
  // earlier.
  SelectObject(copy, previousBitmap);
  DeleteObject(band);
  DeleteDC(copy);
  ReleaseDC(nullptr, screen);
  EXPECT_GT(inked, 10) << "the wrapped part of the reason is painted";

  p.SetOuterRect(outer.left, outer.top, 1100, outer.bottom - outer.top);
  Pump();
  check("wider");
  EXPECT_EQ(SendMessageW(p.list, LB_GETITEMHEIGHT, 3, 0), 13) << "room enough: one line again";

  // Every cause of a drawing not converted, in its own words under it, whole at the settings' size,
  // and no two causes alike.
  p.SetOuterRect(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
  p.ClearLines();
  std::vector<std::wstring> reasons;
  // Value 0 is left out, and the upper bound is the enumeration's count, so a cause added below
  // that count is tested without a change here.
  for (std::size_t i = 1; i < kFailureCount; ++i) reasons.push_back(win32::Wide(FailureLine(static_cast<EntryFailure>(i))));
  for (const std::wstring& line : reasons) p.AddLine(line);
  Pump();
  EXPECT_EQ(p.Lines(), reasons) << "each shown as its row says it";
  // A set keeps equal texts once, so two causes with the same words would make it smaller than the
  // vector.
  EXPECT_EQ(std::set<std::wstring>(reasons.begin(), reasons.end()).size(), reasons.size()) << "no two causes share their words";
  RECT client{};
  GetClientRect(p.list, &client);
  HDC dc = GetDC(p.list);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(p.list, WM_GETFONT, 0, 0)));
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    SCOPED_TRACE(Utf8(reasons[i]));
    SIZE extent{};
    GetTextExtentPoint32W(dc, reasons[i].c_str(), static_cast<int>(reasons[i].size()), &extent);
    EXPECT_GE(SendMessageW(p.list, LB_GETITEMHEIGHT, i, 0), 13 * ((extent.cx + client.right - 1) / client.right)) << "every line of it shown";
  }
  SelectObject(dc, previous);
  ReleaseDC(p.list, dc);
  p.Hide();
}

TEST(Win32List, DropsListExistingJwwFilesAndTheButtonsRemoveAndClear) {
  Window w;
  MainWindow& f = w.Shown();
  // The upper-case extension checks that letter case does not matter, and the .dxf that the
  // extension does.
  const std::wstring x = w.Drawing("x.JWW"), y = w.Drawing("図面.jww"), dxf = w.Drawing("e.dxf");
  // A name code page 932 cannot hold: Greek, Hangul and a character beyond the 16-bit range.
  const std::wstring wide = w.Drawing("Ελληνικά_한국어_\xF0\x9F\x98\x80.jww");
  fs::create_directory(w.in / "folder");
  // A folder whose name ends in .jww passes a check of the extension alone, so it shows that a
  // drop also tests for a real file.
  fs::create_directory(w.in / "folder.jww");

  struct Case {
    const char* name;
    std::vector<std::wstring> dropped;
    std::vector<std::wstring> added;
  };
  const Case cases[] = {
      {"a folder, a .dxf and a missing file among the names",
       {W(w.in / "folder"), dxf, y, W(w.in / "folder.jww"), W(w.in / "gone.jww"), x},
       {y, x}},
      {"a name outside code page 932", {wide}, {wide}},
      {"a file dropped twice is listed twice", {x, x}, {x, x}},
      {"nothing usable", {dxf}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty list, because a drop adds to the entries that are already
    // there.
    Click(f.clearButton);
    Drop(f, c.dropped);
    EXPECT_EQ(Items(f.drawingList), c.added);
  }

  struct RemoveCase {
    std::vector<int> selected;
    std::vector<std::wstring> left;
  };
  // In the first case each removal moves the later rows up: after row 1 is deleted, "c" stands in
  // row 1 and "e" in row 3. Deleting rows 1, 2 and 4 from the top down without allowing for this
  // would remove the wrong entries; "a" and "d" must be left.
  const RemoveCase removals[] = {
      {{1, 2, 4}, {L"a", L"d"}},
      {{}, {L"a", L"b", L"c", L"d", L"e"}},
      {{0, 1, 2, 3, 4}, {}},
  };
  for (const RemoveCase& c : removals) {
    Click(f.clearButton);
    w.List({L"a", L"b", L"c", L"d", L"e"});
    for (int row : c.selected) SendMessageW(f.drawingList, LB_SETSEL, TRUE, row);
    Click(f.removeButton);
    EXPECT_EQ(Items(f.drawingList), c.left);
  }
  Click(f.clearButton);
  EXPECT_TRUE(Items(f.drawingList).empty());
  Click(f.removeButton);
  EXPECT_TRUE(Items(f.drawingList).empty()) << "removing from an empty list";
}

TEST(Win32List, TheDialogsTheDoubleClickAndThePreview) {
  Window w;
  MainWindow& f = w.Shown();
  const std::wstring a = w.Drawing("a.jww"), t = w.Drawing("notes.txt");
  // The answer has no backslash at its end, while the text box is expected to show the folder with
  // one.
  w.dialogs.folderAnswer = W(w.out);
  Click(f.browseButton);
  EXPECT_EQ(Text(f.namedFolderBox), W(w.out) + L"\\");
  EXPECT_EQ(CheckedOptions(f), "1000") << "choosing a folder leaves the option as it was";
  EXPECT_EQ(w.dialogs.folderStarts, std::vector<std::wstring>{W(w.exeFolder)});

  w.dialogs.drawingsAnswer = {a, t};
  Click(f.addButton);
  EXPECT_EQ(Items(f.drawingList), (std::vector<std::wstring>{a, t})) << "no extension check for the dialog's files";
  Click(f.addButton);
  // The first dialog starts in the program's folder, the second in the folder of the drawing
  // chosen in the first, although the program has not been closed in between.
  EXPECT_EQ(w.dialogs.drawingsStarts, (std::vector<std::wstring>{W(w.exeFolder), W(w.in) + L"\\"}));

  for (int row : {0, 1}) {
    // The double-click notification carries no row, so the caret is placed first to say which
    // entry is meant. Row 1 is notes.txt, which exists but is not a drawing and must not be
    // opened.
    SendMessageW(f.drawingList, LB_SETCARETINDEX, row, FALSE);
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(win32::CommandId(Control::kDrawingList), LBN_DBLCLK), reinterpret_cast<LPARAM>(f.drawingList));
  }
  EXPECT_EQ(w.dialogs.opened, std::vector<std::wstring>{a}) << "only a drawing that exists opens";

  SendMessageW(f.drawingList, LB_SETCARETINDEX, 0, FALSE);
  SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(win32::kPreviewCommand, BN_CLICKED), 0);
  // Stops the test here if no preview was made, since the checks below go through this pointer.
  ASSERT_NE(f.Preview(), nullptr);
  EXPECT_TRUE(f.Preview()->Visible());
  EXPECT_EQ(f.Preview()->Pictures().insertsDissolved, 1u);
  EXPECT_EQ(f.Preview()->Pictures().before.polylines.size(), 1u + 1u) << "the line and the insert's line";
  EXPECT_EQ(f.Preview()->Note(), L"部品図形の配置 1 個を分解");

  for (Control option : {Control::kSourceFolderOption, Control::kSourceFolderOption, Control::kNamedFolderOption})
    Click(GetDlgItem(f.Handle(), win32::CommandId(option)));
  EXPECT_EQ(CheckedOptions(f), "0001") << "exclusive, and a click never unchecks";
}

TEST(Win32Run, ConvertWithAnEmptyListAsksForFilesAndNoAsksNothing) {
  Window w;
  MainWindow& f = w.Shown();
  // The focus is put on the convert button so that its move to the add button can be seen
  // afterwards.
  SetFocus(f.runButton);
  Click(f.runButton);
  EXPECT_EQ(f.StatusText(), L"変換するファイルを指定して下さい");
  EXPECT_EQ(GetFocus(), f.addButton);
  EXPECT_EQ(w.dialogs.confirmAsked, 0);

  const std::wstring a = w.Drawing("a.jww");
  w.List({a});
  w.dialogs.confirmAnswer = false;
  Click(f.runButton);
  EXPECT_EQ(w.dialogs.confirmAsked, 1);
  // The text is still the one left by the first click, which shows that a refused run does not
  // even reach the status line.
  EXPECT_EQ(f.StatusText(), L"変換するファイルを指定して下さい") << "answered No: nothing happened";
  EXPECT_EQ(ReadFileBytes(w.in / "a.jww"), PartFigureDrawing());
}

// The system's own message box, answered by another thread as a person would: it looks for the
// box by its caption, reads its text and presses Yes.
class SystemConfirm : public FakeDialogs {
 public:
  std::wstring seenText;
  bool ConfirmRun(HWND owner) override {
    ++confirmAsked;
    // Shared between the two threads. It ends the search early if ConfirmRun returns before a box
    // has been found.
    std::atomic<bool> done{false};
    // The message box keeps this thread inside its own message loop until it is answered, so the
    // answer has to come from another thread.
    std::thread answerer([&] {
      // At most 400 looks, 25 ms apart, so the search gives up after about ten seconds.
      for (int tries = 0; tries < 400 && !done; ++tries) {
        // "#32770" is the system's class name for dialog boxes, message boxes included.
        HWND box = FindWindowW(L"#32770", L"確認");
        if (box != nullptr) {
          EnumChildWindows(
              box,
              [](HWND child, LPARAM seen) {
                wchar_t cls[32]{};
                GetClassNameW(child, cls, 32);
                // Only static controls with text are collected. The box's icon is a static control
                // too, but an empty one, so the length check leaves it out. The string arrives
                // through the LPARAM because a callback that captures variables could not be
                // passed to EnumChildWindows.
                if (lstrcmpiW(cls, L"Static") == 0 && GetWindowTextLengthW(child) > 0)
                  *reinterpret_cast<std::wstring*>(seen) += Text(child);
                return TRUE;
              },
              reinterpret_cast<LPARAM>(&seenText));
          // Posts what a click on the Yes button would send, so this thread does not wait for the
          // box to close.
          PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDYES)));
          return;
        }
        Sleep(25);
      }
    });
    const bool yes = win32::SystemDialogs().ConfirmRun(owner);
    done = true;
    // Joined before returning: the thread uses done, a local of this function, and it writes
    // seenText, which the test reads straight after the run.
    answerer.join();
    return yes;
  }
};

TEST(Win32Run, AConfirmedRunConvertsRealDrawingsEndToEnd) {
  Window w;
  SystemConfirm confirm;
  w.useDialogs = &confirm;
  MainWindow& f = w.ShownToOut();
  std::vector<std::wstring> list = {w.Drawing("a.jww"), w.Drawing("e.dxf"), w.Drawing("bad.jww", "not a drawing")};
  std::vector<std::string> samples;
  for (const char* name : {"v600-plan-with-solids.jww", "v700-unicode-strings.jww"}) {
    const fs::path sample = SharedSample(name);
    // The shared samples are optional. Without them the run has three entries, and the expected
    // texts below follow from the list's actual length.
    if (!fs::exists(sample)) continue;
    fs::copy_file(sample, w.in / name);
    list.push_back(W(w.in / name));
    samples.push_back(name);
  }
  if (samples.empty()) std::cout << "shared samples absent: the run converts the made drawings only\n";
  // A file already stands at the first target, so the run has to move its content to a._JWW before
  // it writes the new drawing.
  WriteFileBytes(w.out / "a.jww", "what stood there");
  w.List(list);

  Click(f.runButton);

  EXPECT_EQ(confirm.confirmAsked, 1);
  EXPECT_EQ(confirm.seenText, L"変換を開始します。よろしいですか？");
  EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww"));
  EXPECT_EQ(ReadFileBytes(w.out / "a._JWW"), "what stood there");
  EXPECT_FALSE(fs::exists(w.out / "bad.jww"));
  EXPECT_FALSE(fs::exists(w.out / "e.dxf"));
  for (const std::string& name : samples) {
    TJwwData d;
    const DrawingResult read = d.LoadFromFile(Utf8(w.out / name));
    EXPECT_TRUE(read) << name << ": " << read.message;
  }
  // The .dxf counts in the total although it is not converted and not counted as failed: without
  // the samples the text ends in (3) and (1).
  EXPECT_EQ(f.StatusText(), L"変換完了(" + std::to_wstring(list.size()) + L") 失敗(1)");
  // Built from the list in two steps. From a, e.dxf, bad the second entry is taken out, giving a,
  // bad; the reason then goes in at index 2, directly under bad and before any sample.
  std::vector<std::wstring> lines = list;
  lines.erase(lines.begin() + 1);  // the .dxf leaves no trace
  lines.insert(lines.begin() + 2, L"　失敗：JWWの図面ではありません");  // under bad.jww
  EXPECT_EQ(f.progress->Lines(), lines);
  EXPECT_EQ(f.progress->SelectedLine(), static_cast<int>(lines.size()) - 1) << "the last line selected";
  EXPECT_TRUE(f.progress->Visible()) << "left open for the reason to be read";
  EXPECT_FALSE(f.Session().converting);
  for (HWND button : {f.browseButton, f.addButton, f.removeButton, f.runButton, f.clearButton}) EXPECT_TRUE(IsWindowEnabled(button));
}

// A destination whose backup a._JWW holds another drawing: the copy of what the output replaced
// goes beside it, and the progress window says where under the drawing and stays open.
TEST(Win32Run, ABackupPutBesideAnotherIsShownUnderItsDrawing) {
  Window w;
  MainWindow& f = w.ShownToOut();
  const std::wstring a = w.Drawing("a.jww");
  WriteFileBytes(w.out / "a.jww", "the drawing that stood there");
  // The usual backup name is taken by different content, so the replaced drawing has to go to
  // a._JWW.2 and neither file may be lost.
  WriteFileBytes(w.out / "a._JWW", "another drawing's backup");
  w.List({a});
  Click(f.runButton);
  EXPECT_EQ(f.StatusText(), L"変換完了(1)");
  EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, L"　バックアップ：a._JWW.2（a._JWW には別の図面があるため上書きしていません）"}));
  EXPECT_TRUE(f.progress->Visible()) << "left open for the line to be read";
  EXPECT_EQ(ReadFileBytes(w.out / "a._JWW"), "another drawing's backup");
  EXPECT_EQ(ReadFileBytes(w.out / "a._JWW.2"), "the drawing that stood there");
}

TEST(Win32Run, EscHeldOrACloseRequestStopsTheRunAndASecondCloseCloses) {
  struct Case {
    const char* name;
    bool escAtSecond;
    bool closeInPause;
  };
  const Case cases[] = {{"Esc held when the second entry starts", true, false}, {"a close request in the first pause", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    MainWindow& f = w.ShownToOut();
    const std::wstring a = w.Drawing("a.jww"), b = w.Drawing("b.jww"), x = w.Drawing("x.jww");
    w.List({a, b});
    // Counts the calls of the Esc hook. In this run it is asked at the top of each entry, so the
    // second call falls after the first drawing and its pause.
    int asked = 0;
    std::vector<bool> enabledDuringRun;
    std::size_t listDuringRun = 0;
    w.esc = [&] {
      if (++asked == 2) {
        // At the top of the second entry, after the first pause: what the window allowed meanwhile.
        for (HWND button : {f.browseButton, f.addButton, f.removeButton, f.runButton, f.closeButton, f.clearButton})
          enabledDuringRun.push_back(IsWindowEnabled(button) != FALSE);
        listDuringRun = Items(f.drawingList).size();
      }
      return c.escAtSecond && asked == 2;
    };
    fs::remove(w.settings);  // read at the first show; written again only at the close
    // Posted before the click, the request stays in the queue until the run handles messages in
    // its first pause. Sent, it would close the window before the run had begun.
    if (c.closeInPause) PostMessageW(f.Handle(), WM_CLOSE, 0, 0);
    // A drop waiting for the pause too: refused while the run is under way.
    PostMessageW(f.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({x})), 0);

    Click(f.runButton);

    EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww")) << "the file under way is finished";
    EXPECT_FALSE(fs::exists(w.out / "b.jww"));
    EXPECT_EQ(f.StatusText(), L"変換を中断しました(ESC)");
    EXPECT_EQ(f.progress->Lines(), std::vector<std::wstring>{a});
    // The values follow the order of the loop in the hook: browse, add, remove, convert, close,
    // clear.
    EXPECT_EQ(enabledDuringRun, (std::vector<bool>{false, false, false, false, true, false})) << "only 閉じる stays";
    EXPECT_EQ(listDuringRun, 2u) << "the drop was refused";
    EXPECT_TRUE(IsWindow(f.Handle())) << "the window stays";
    EXPECT_FALSE(f.Session().Closed());
    EXPECT_FALSE(fs::exists(w.settings)) << "nothing saved during the run";

    // The same message that stopped the run now closes the window, because no run is under way.
    // The form object still exists, so its session can be asked after the window handle is gone.
    SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(f.Session().Closed()) << "a second close after the run closes";
    EXPECT_FALSE(IsWindow(f.Handle()));
    EXPECT_EQ(LoadSettings(w.settings, "").namedFolder, Utf8(w.out)) << "the settings are written at the close";
  }
}

TEST(Win32Run, BadEntriesAndADisappearingFolderLeaveTheRunGoingAndTheWindowUsable) {
  Window w;
  MainWindow& f = w.ShownToOut();
  const std::wstring a = w.Drawing("a.jww"), bad = w.Drawing("bad.jww", PartFigureDrawing().substr(0, 40)),
                     wide = w.Drawing("Ελληνικά_\xF0\x9F\x98\x80.jww"), c = w.Drawing("c.jww");
  w.List({a, bad, wide, c});
  Click(f.runButton);
  EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww"));
  EXPECT_FALSE(fs::exists(w.out / "bad.jww")) << "a drawing cut short is not written";
  EXPECT_TRUE(IsConvertedDrawing(w.out / U8Path("Ελληνικά_\xF0\x9F\x98\x80.jww"))) << "a name outside code page 932";
  EXPECT_TRUE(IsConvertedDrawing(w.out / "c.jww")) << "the run goes on after the failed drawing";
  const std::wstring unreadable = L"　失敗：図面が壊れています(途中で切れているなど)";
  EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, bad, unreadable, wide, c}));
  EXPECT_EQ(f.StatusText(), L"変換完了(4) 失敗(1)");

  // The destination folder removed at the top of the second entry.
  fs::remove_all(w.out);
  // Emptied and made again so that the outputs of the first run cannot be taken for results of the
  // second.
  fs::create_directory(w.out);
  int asked = 0;
  w.esc = [&] {
    // The second call comes at the top of the second entry, when a.jww has been converted. bad.jww
    // then fails for its content as before, while the last two fail at writing, which makes three
    // failures out of four.
    if (++asked == 2) fs::remove_all(w.out);
    return false;
  };
  Click(f.runButton);
  w.esc = nullptr;
  EXPECT_FALSE(fs::exists(w.out / "c.jww"));
  EXPECT_EQ(ReadFileBytes(w.in / "c.jww"), PartFigureDrawing()) << "nothing lost: the sources stay";
  const std::wstring notWritten = L"　失敗：書き込めませんでした(保存先はそのままです)";
  EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, bad, unreadable, wide, notWritten, c, notWritten}))
      << "each entry shown, and why the last three were not converted";
  EXPECT_EQ(f.StatusText(), L"変換完了(4) 失敗(3)");
  EXPECT_TRUE(f.progress->Visible());
  Click(f.clearButton);
  Drop(f, {a});
  EXPECT_EQ(Items(f.drawingList), std::vector<std::wstring>{a}) << "the window stays usable";
}

// A target that another program holds open (Jw_cad keeps the drawing it shows open) or that is
// read-only: not replaced, and the window says why.
TEST(Win32Run, ATargetHeldOpenOrReadOnlyIsShownWithItsReason) {
  struct Case {
    const char* name;
    std::optional<HeldOpen::Sharing> held;  // else read-only
    const wchar_t* reason;
  };
  // The way the file is held decides the reason. If others may read it, the backup can be made and
  // only the replacement fails; if nothing is shared, the old drawing cannot even be read, so the
  // failure is reported for the backup.
  const Case cases[] = {
      {"held open, reads shared", HeldOpen::Sharing::kRead, L"　失敗：置き換える図面を別のプログラムが使用中のため、置き換えていません"},
      {"held open, nothing shared", HeldOpen::Sharing::kNone, L"　失敗：保存先のバックアップ(._JWW)を作れないため、置き換えていません"},
      {"read-only", std::nullopt, L"　失敗：置き換える図面が読み取り専用のため、置き換えていません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    MainWindow& f = w.ShownToOut();
    const std::wstring a = w.Drawing("a.jww"), b = w.Drawing("b.jww");
    WriteFileBytes(w.out / "a.jww", "what stood there");
    w.List({a, b});
    {
      // Lives only in this block, so the file is released as soon as the run ends. Otherwise the
      // comparison of its bytes below could not open it in the case where nothing is shared.
      std::optional<HeldOpen> held;
      if (c.held) held.emplace(w.out / "a.jww", *c.held);
      else MakeReadOnly(w.out / "a.jww");
      ASSERT_TRUE(!held || held->ok());
      Click(f.runButton);
    }
    // Takes the read-only mark away again, because Windows refuses to delete a file that has it
    // and the temporary folder still has to be removed.
    MakeWritable(w.out / "a.jww");
    EXPECT_EQ(ReadFileBytes(w.out / "a.jww"), "what stood there");
    EXPECT_TRUE(IsConvertedDrawing(w.out / "b.jww"));
    EXPECT_EQ(f.StatusText(), L"変換完了(2) 失敗(1)");
    EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, c.reason, b}));
    EXPECT_TRUE(f.progress->Visible());
  }
}

// 元に戻す in the list's menu: after the question, the selected drawings converted in place are put
// back; one edited since, and one the drafting program holds open, stay with their reasons.
TEST(Win32Run, RestoreFromTheListsMenuPutsTheSelectedDrawingsBack) {
  Window w;
  // The third option is set, so each output goes to its source's own folder and replaces the
  // source. Only then is there something to put back.
  WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "1", "0", "", ""}));
  w.Make();
  MainWindow& f = w.Shown();
  // The second argument differs, so the three drawings can be told apart and one restored from the
  // wrong backup would be noticed.
  const std::wstring a = w.Drawing("a.jww", PartFigureDrawing(600, 1)), b = w.Drawing("b.jww", PartFigureDrawing(600, 2));
  const std::wstring c = w.Drawing("c.jww", PartFigureDrawing(600, 3));
  w.List({a, b, c});
  Click(f.runButton);
  ASSERT_EQ(f.StatusText(), L"変換完了(3)");
  WriteFileBytes(w.in / "b.jww", PartFigureDrawing(600, 9));  // edited since
  // These are the bytes after the conversion; c.jww must still have them when its restoring has
  // been refused.
  const std::string heldBytes = ReadFileBytes(w.in / "c.jww");

  // The index -1 selects each entry of the list at once.
  SendMessageW(f.drawingList, LB_SETSEL, TRUE, -1);
  {
    HeldOpen held(w.in / "c.jww", HeldOpen::Sharing::kRead);
    ASSERT_TRUE(held.ok());
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(win32::kRestoreCommandId, BN_CLICKED), 0);
  }
  EXPECT_EQ(w.dialogs.restoreAsked, 1);
  EXPECT_TRUE(ReadFileBytes(w.in / "a.jww") == PartFigureDrawing(600, 1));
  // A backup is gone once its drawing has been put back, while the one of c.jww, which could not
  // be restored, has to stay for a later attempt.
  EXPECT_FALSE(fs::exists(w.in / "a._JWW"));
  EXPECT_TRUE(ReadFileBytes(w.in / "b.jww") == PartFigureDrawing(600, 9)) << "the edit is kept";
  EXPECT_TRUE(ReadFileBytes(w.in / "c.jww") == heldBytes);
  EXPECT_TRUE(fs::exists(w.in / "c._JWW"));
  EXPECT_EQ(f.StatusText(), L"元に戻しました(1) 失敗(2)");
  EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, b, L"　失敗：変換した後に図面が変更されているため、元に戻していません", c,
                                                         L"　失敗：置き換える図面を別のプログラムが使用中のため、置き換えていません"}));
  EXPECT_TRUE(f.progress->Visible());
  EXPECT_TRUE(IsWindowEnabled(f.runButton));
}

// A drawing with more part figures than one conversion dissolves: converted, with a note under it
// that says how many were left and why, and the progress window stays for it.
TEST(Win32Run, PartFiguresLeftInADrawingAreNotedUnderIt) {
  Window w;
  MainWindow& f = w.ShownToOut();
  // With at most 15 figures dissolved per drawing, 17 leave 2, which is the number in the note and
  // the number of inserts read back from the output.
  const std::wstring many = w.Drawing("many.jww", ManyFiguresDrawing(17));
  w.List({many});
  Click(f.runButton);
  EXPECT_EQ(f.StatusText(), L"変換完了(1)") << "converted, not failed";
  EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{many, L"　注意：部品図形 2 個は分解していません(1図面に15個まで)"}));
  EXPECT_TRUE(f.progress->Visible()) << "left open for the note to be read";
  EXPECT_EQ(ReadBack(w.out / "many.jww").inserts, 2u);
}

// Another run holds the destination folder: while the entry waits, the window processes its
// messages (a close request posted to it is taken) and says that it waits; the close request or
// Esc stops the run at once, the entry waiting not converted.
TEST(Win32Run, WhileAnEntryWaitsForAFolderTheWindowAnswersAndCanStopTheRun) {
  Window w;
  MainWindow& f = w.ShownToOut();
  const std::wstring a = w.Drawing("a.jww"), b = w.Drawing("b.jww");
  w.List({a, b});
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "a close request" : "Esc held");
    // Changed by both threads, hence atomic: the holder sets 1 once it has the lock, and this
    // thread sets 2 after the run. Waiting for 1 makes sure the folder is taken before the click.
    std::atomic<int> otherRun{0};  // 1 holding, 2 told to let go
    std::thread holder([&] {
      FolderLock lock;
      if (!lock.Acquire(w.out, std::chrono::milliseconds(0))) return;
      otherRun = 1;
      while (otherRun == 1) Sleep(1);
    });
    while (otherRun == 0) Sleep(1);
    int roundsWhileWaiting = 0;
    w.esc = [&] {
      // The hook is also asked while the run is not waiting. It answers only when the status line
      // says that entry 1 of 2 waits, so the stop is known to come during the wait and not before
      // it.
      if (!f.StatusText().starts_with(L"待機中(1/2) ")) return false;
      ++roundsWhileWaiting;
      // Posted once, at the fifth round. The run can only learn of it by handling its messages
      // while it waits.
      if (close && roundsWhileWaiting == 5) PostMessageW(f.Handle(), WM_CLOSE, 0, 0);
      return !close && roundsWhileWaiting >= 5;
    };
    const auto started = std::chrono::steady_clock::now();
    Click(f.runButton);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    w.esc = nullptr;
    // The folder is let go only after the run has returned, so the run cannot have ended because
    // the lock became free.
    otherRun = 2;
    holder.join();

    EXPECT_GE(roundsWhileWaiting, 5);
    EXPECT_LT(seconds, 20.0) << "ended long before the wait of a minute ran out";
    EXPECT_EQ(f.StatusText(), L"変換を中断しました(ESC)");
    EXPECT_EQ(f.progress->Lines(), (std::vector<std::wstring>{a, L"　失敗：フォルダを別のQuorrinの処理が使用中のため、置き換えていません"}));
    EXPECT_TRUE(f.progress->Visible());
    EXPECT_TRUE(Names(w.out).empty()) << "nothing written";
    EXPECT_TRUE(IsWindow(f.Handle())) << "the close request only stopped the run";
    EXPECT_FALSE(f.Session().converting);
  }
}

// The shell's desktop folder pointed elsewhere for the life of the object, in the registry of the
// window tests' own Wine prefix, where the shell reads it at each request.
class DesktopElsewhere {
 public:
  explicit DesktopElsewhere(const fs::path& folder) {
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      // A null key marks the failure for ok() and tells the destructor that there is nothing to
      // put back or close.
      key_ = nullptr;
      return;
    }
    DWORD type = 0, bytes = 0;
    // The first query passes no buffer and only learns the size in bytes; the second fetches the
    // text. If there is no such value, old_ stays unset, which is different from an empty text.
    if (RegQueryValueExW(key_, L"Desktop", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
      old_.emplace(bytes / sizeof(wchar_t), L'\0');
      // The stored text normally includes its ending zero. Zeros at the end are cut off next,
      // because Set adds one itself when the value is written back.
      RegQueryValueExW(key_, L"Desktop", nullptr, &type, reinterpret_cast<BYTE*>(old_->data()), &bytes);
      while (!old_->empty() && old_->back() == L'\0') old_->pop_back();
    }
    Set(folder.wstring());
  }
  ~DesktopElsewhere() {
    if (key_ == nullptr) return;
    // Puts the former text back, or deletes the value if there was none before, so the tests that
    // follow find the desktop folder as it was.
    if (old_) Set(*old_);
    else RegDeleteValueW(key_, L"Desktop");
    RegCloseKey(key_);
  }
  // Two copies would both write the old value back and close the same key twice.
  DesktopElsewhere(const DesktopElsewhere&) = delete;
  DesktopElsewhere& operator=(const DesktopElsewhere&) = delete;
  bool ok() const { return key_ != nullptr; }

 private:
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  void Set(const std::wstring& value) {
    // The registry takes the size in bytes, and for a text value it has to include the ending
    // zero, hence the extra character.
    RegSetValueExW(key_, L"Desktop", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  HKEY key_ = nullptr;
  std::optional<std::wstring> old_;
};

// With no desktop folder, the run converts nothing (never each drawing's own folder instead) and
// the status line names the folder; from the convert button and from the command line alike.
TEST(Win32Run, AMissingDesktopFolderConvertsNothingAndNamesIt) {
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "command line" : "convert button");
    Window w;
    const fs::path missing = w.dir / "no desktop";
    // Declared after the Window, so the registry is restored before that goes, and placed before
    // Make, so the new window already meets the changed folder.
    DesktopElsewhere desktop(missing);
    ASSERT_TRUE(desktop.ok());
    const std::wstring a = w.Drawing("a.jww");
    WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "1", "0", "0", "0", "", ""}));
    if (commandLine) {
      w.Make({Utf8(w.in / "a.jww")});
      // Starts the conversion of the arguments, with no click and no call of Show.
      w.form->FirstShown();
    } else {
      w.Make();
      w.Shown();
      w.List({a});
      Click(w.form->runButton);
    }
    MainWindow& f = *w.form;
    EXPECT_EQ(f.StatusText(), L"変換しませんでした: デスクトップのフォルダがありません(" + W(missing) + L")");
    // The folder holds just the source: a backup such as a._JWW beside it would show that the run
    // had replaced drawings in place.
    EXPECT_EQ(Names(w.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(w.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(f.progress->Visible());
    EXPECT_FALSE(f.Session().Closed()) << "the window stays for the message to be read";
    EXPECT_FALSE(f.Session().converting);
  }
}

// The named folder gone, or its text empty: the run converts nothing (never each drawing's own
// folder instead) and the status line names the folder or says none was given; from the convert
// button and from the command line.
TEST(Win32Run, ANamedFolderThatIsGoneOrEmptyConvertsNothingAndSaysSo) {
  for (const bool commandLine : {false, true}) {
    SCOPED_TRACE(commandLine ? "an empty text, command line" : "a folder that is gone, convert button");
    Window w;
    const fs::path gone = w.dir / "gone";
    const std::wstring a = w.Drawing("a.jww");
    // The two ways to start are paired with two different faults: from the command line the folder
    // text is empty, with the button it names a folder that was never created.
    WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", commandLine ? "" : Utf8(gone), ""}));
    if (commandLine) {
      w.Make({Utf8(w.in / "a.jww")});
      w.form->FirstShown();
    } else {
      w.Make();
      w.Shown();
      w.List({a});
      Click(w.form->runButton);
    }
    MainWindow& f = *w.form;
    EXPECT_EQ(f.StatusText(), commandLine ? std::wstring(L"変換しませんでした: 指定フォルダが入力されていません")
                                          : L"変換しませんでした: 指定フォルダがありません(" + W(gone) + L")");
    EXPECT_EQ(Names(w.in), std::vector<std::string>{"a.jww"}) << "the source neither replaced nor copied aside";
    EXPECT_TRUE(ReadFileBytes(w.in / "a.jww") == PartFigureDrawing());
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(f.progress->Visible());
    EXPECT_FALSE(f.Session().Closed()) << "the window stays for the message to be read";
  }
}

TEST(Win32Run, AThousandsOfFilesDropIsListedAndConvertedWhole) {
  Window w;
  MainWindow& f = w.ShownToOut();
  const std::wstring a = w.Drawing("a.jww"), b = w.Drawing("b.jww");
  std::vector<std::wstring> names;
  // Two files alternate through 3000 names, so only two drawings have to be made. Repeated names
  // are listed again each time, and the missing one at the end is left out, so 3001 names give
  // 3000 entries.
  for (int i = 0; i < 3000; ++i) names.push_back(i % 2 ? a : b);
  names.push_back(W(w.in / "missing.jww"));
  const auto start = std::chrono::steady_clock::now();
  Drop(f, names);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(Items(f.drawingList).size(), 3000u);
  EXPECT_LT(seconds, 20.0) << "the drop of thousands of names is listed at once";
  Click(f.clearButton);
  EXPECT_TRUE(Items(f.drawingList).empty());
}

TEST(Win32Settings, WhatTheWindowShowsAtTheCloseIsRestoredAtTheNextStart) {
  Window w;
  MainWindow& first = w.Shown();
  SetWindowPos(first.Handle(), nullptr, 250, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  first.progress->SetOuterRect(260, 170, 446, 259);
  Click(first.sourceFolderOption);
  SetWindowTextW(first.namedFolderBox, L"C:\\named\\");
  // The file does not exist, which does not matter: what counts for the settings is the folder it
  // was chosen in.
  w.dialogs.drawingsAnswer = {W(w.in / "a.jww")};
  Click(first.addButton);
  SendMessageW(first.Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.Session().Closed());

  TSettings expected;
  expected.mainLeft = 250;
  expected.mainTop = 150;
  expected.progressLeft = 260;
  expected.progressTop = 170;
  expected.progressWidth = 446;
  expected.progressHeight = 259;
  // The index counts from 0, so 2 is the source folder, the option clicked above and the third
  // digit in "0010".
  expected.SetDestination(2, true);
  expected.namedFolder = "C:\\named\\";
  expected.openFolder = Utf8(w.in) + "\\";
  EXPECT_EQ(LoadSettings(w.settings, "unused"), expected);

  // Destroys the first window, so first must not be used from here on. The second one knows the
  // earlier state only through the settings file.
  w.Make();
  MainWindow& second = w.Shown();
  RECT main{};
  GetWindowRect(second.Handle(), &main);
  EXPECT_EQ(main.left, 250);
  EXPECT_EQ(main.top, 150);
  const RECT progress = second.progress->OuterRect();
  EXPECT_EQ(progress.left, 260);
  EXPECT_EQ(progress.right - progress.left, 446);
  EXPECT_EQ(progress.bottom - progress.top, 259);
  EXPECT_EQ(CheckedOptions(second), "0010");
  EXPECT_EQ(Text(second.namedFolderBox), L"C:\\named\\");
  EXPECT_TRUE(Items(second.drawingList).empty()) << "the list is not kept";
  // An empty answer adds nothing, but the dialog still records the folder in which it was started.
  w.dialogs.drawingsAnswer = {};
  Click(second.addButton);
  EXPECT_EQ(w.dialogs.drawingsStarts.back(), W(w.in) + L"\\") << "the open dialog starts where files were last chosen";
}

TEST(Win32Settings, SettingsFilesOfGarbageLeaveAUsableWindow) {
  std::string garbage;
  // Gives the same bytes at each run, starting with 13 and 252. Because 7919 is odd, 256 steps go
  // through each byte value once, so zeros, line ends and lead bytes all occur, sixteen times
  // each.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) & 0xFF);
  // Far more digits than an integer type can hold, so reading the places has to cope with
  // overflow.
  const std::string longDigits(1'000'000, '9');
  const std::string longName(1'000'000, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    // Null where the bytes do not settle which option is chosen; the check is then left out.
    const char* options;
  };
  const Case cases[] = {
      {"binary garbage", garbage, nullptr},
      {"lines of a million characters", SettingsText({longDigits, longDigits, "-" + longDigits, "10", longDigits, longDigits, "0",
                                                      "0", "1", "0", longName, longName}),
       "0010"},
      {"places off every screen", SettingsText({"-30000", "-30000", "99999", "99999", "0", "0", "0", "0", "0", "0", "", ""}), "0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Window w;
    WriteFileBytes(w.settings, c.bytes);
    w.Make();
    const auto start = std::chrono::steady_clock::now();
    MainWindow& f = w.Shown();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
    if (c.options) {
      EXPECT_EQ(CheckedOptions(f), c.options);
    }
    // Both windows can be found on a screen.
    for (HWND window : {f.Handle(), f.progress->Handle()}) {
      RECT r{};
      GetWindowRect(window, &r);
      // With MONITOR_DEFAULTTONULL a point outside each screen gives null, where the other flags
      // would name some monitor anyway. The point lies 10 pixels inside the window's corner, so
      // the caption can be reached.
      EXPECT_NE(MonitorFromPoint({r.left + 10, r.top + 10}, MONITOR_DEFAULTTONULL), nullptr);
      // The last case asks for a progress window of width and height 0, so a usable minimum must
      // come from the program.
      EXPECT_GT(r.right - r.left, 50);
    }
    const std::wstring a = w.Drawing("a.jww");
    Drop(f, {a});
    EXPECT_EQ(Items(f.drawingList), std::vector<std::wstring>{a}) << "the window stays usable";
    // Read before the close, because the text box is gone afterwards. The saved name is compared
    // with this text and not with the file, since the box need not have kept a million characters.
    const std::wstring named = Text(f.namedFolderBox);
    SendMessageW(f.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(f.Session().Closed());
    EXPECT_EQ(W(LoadSettings(w.settings, "unused").namedFolder), named) << "the close writes what the window held";
  }
}

TEST(Win32CommandLine, GivenDrawingsAreConvertedWithoutAQuestionAndTheWindowCloses) {
  Window w;
  const std::wstring a = w.Drawing("a.jww"), b = w.Drawing("b.txt");
  WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", Utf8(w.out), ""}));
  // Neither b.txt nor the folder has a name ending in .jww. They are not counted as failures, so
  // the window can close by itself, unlike in the next test.
  w.Make({Utf8(w.in / "a.jww"), Utf8(w.in / "b.txt"), Utf8(w.in)});
  w.form->FirstShown();  // as the program starts with arguments: the window need not appear
  EXPECT_EQ(w.dialogs.confirmAsked, 0) << "no question";
  EXPECT_TRUE(w.form->Session().Closed());
  EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww"));
  EXPECT_EQ(Names(w.out), std::vector<std::string>{"a.jww"});
  EXPECT_EQ(LoadSettings(w.settings, "").namedFolder, Utf8(w.out)) << "the settings are written at the close";
}

// Every argument is listed: one that names no drawing the run can convert (no such file, a name
// Windows keeps for a device, a folder named as a drawing) is shown failed with its reason, and
// the window stays.
TEST(Win32CommandLine, EveryArgumentIsListedAndOneThatCannotBeConvertedIsShownFailed) {
  Window w;
  const std::wstring a = w.Drawing("a.jww");
  fs::create_directory(w.in / "folder.jww");
  WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", Utf8(w.out), ""}));
  // No file is created for the first two. NUL.jww is still no ordinary missing file, because
  // Windows reserves the name NUL even with an extension, and so it gets the same reason as the
  // folder.
  const std::wstring gone = W(w.in / "gone.jww"), device = W(w.in / "NUL.jww"), folder = W(w.in / "folder.jww");
  w.Make({Utf8(gone), Utf8(device), Utf8(folder), Utf8(a)});
  w.form->FirstShown();
  EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww"));
  EXPECT_EQ(Names(w.out), std::vector<std::string>{"a.jww"});
  // The entries stand in the order of the arguments, including those that a drop would have left
  // out.
  EXPECT_EQ(Items(w.form->drawingList), (std::vector<std::wstring>{gone, device, folder, a}));
  const std::wstring notAFile = L"　失敗：ファイルではありません(フォルダや装置など)";
  EXPECT_EQ(w.form->progress->Lines(),
            (std::vector<std::wstring>{gone, L"　失敗：図面のファイルがありません", device, notAFile, folder, notAFile, a}));
  EXPECT_EQ(w.form->StatusText(), L"変換完了(4) 失敗(3)");
  EXPECT_FALSE(w.form->Session().Closed()) << "closing would hide the three that were not converted";
  EXPECT_TRUE(IsWindowVisible(w.form->Handle()));
  SendMessageW(w.form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(w.form->Session().Closed());
}

TEST(Win32CommandLine, ADrawingThatFailsKeepsTheWindowOpenWithItsReason) {
  Window w;
  const std::wstring a = w.Drawing("a.jww"), bad = w.Drawing("bad.jww", "not a drawing");
  WriteFileBytes(w.settings, SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", Utf8(w.out), ""}));
  w.Make({Utf8(w.in / "a.jww"), Utf8(w.in / "bad.jww")});
  w.form->FirstShown();
  EXPECT_TRUE(IsConvertedDrawing(w.out / "a.jww"));
  EXPECT_FALSE(w.form->Session().Closed()) << "closing would hide that bad.jww was not converted";
  // The window was not shown by the test, so it must have come up by itself to present the
  // failure.
  EXPECT_TRUE(IsWindowVisible(w.form->Handle()));
  EXPECT_EQ(w.form->StatusText(), L"変換完了(2) 失敗(1)");
  EXPECT_EQ(w.form->progress->Lines(), (std::vector<std::wstring>{a, bad, L"　失敗：JWWの図面ではありません"}));
  EXPECT_TRUE(w.form->progress->Visible());
  SendMessageW(w.form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(w.form->Session().Closed()) << "the user closes it";
}

// The program itself, as the shell starts it when drawings are dropped on its icon. It has no
// test seams: a dialog or a window left open would keep it running, and it is ended after a while.
TEST(Win32CommandLine, TheProgramConvertsItsArgumentsAndEnds) {
  TempFolder dir;
  const fs::path program = dir / "quorrin.exe";
  // The program is copied into the temporary folder so that it finds the quorrin.dat written
  // beside it and leaves the settings next to the built program alone.
  fs::copy_file(QUORRIN_WIN32_EXE, program);
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  WriteFileBytes(dir / "in" / "a.jww", PartFigureDrawing());
  WriteFileBytes(dir / "in" / U8Path("図面.jww"), PartFigureDrawing(700));
  WriteFileBytes(dir / "quorrin.dat", SettingsText({"192", "107", "194", "107", "416", "219", "0", "0", "0", "1", Utf8(dir / "out"), ""}));

  // Each path stands in quotes, since a space in the temporary folder's name would split it into
  // two arguments. The text is kept in a string that can be changed, because CreateProcessW may
  // write into its command line.
  std::wstring command = L"\"" + W(program) + L"\"";
  // b.txt is not created; it stands for an argument that is no drawing and must not keep the
  // program open.
  for (const fs::path& arg : {dir / "in" / "a.jww", dir / "in" / "b.txt", dir / "in" / U8Path("図面.jww")})
    command += L" \"" + W(arg) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, W(dir.path()).c_str(), &startup, &process));
  const DWORD waited = WaitForSingleObject(process.hProcess, 60'000);
  // Ends a program that still runs after 60 seconds, so it does not stay behind and hold its own
  // file in the temporary folder.
  if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Comes after both handles are closed, because a failed ASSERT leaves the function at once. If
  // the wait failed, the checks of the outputs would only add misleading messages.
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the program did not end by itself (a dialog or its window waited)";
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(IsConvertedDrawing(dir / "out" / "a.jww"));
  EXPECT_TRUE(IsConvertedDrawing(dir / "out" / U8Path("図面.jww")));
  EXPECT_EQ(Names(dir / "out"), (std::vector<std::string>{"a.jww", "図面.jww"}));
  EXPECT_EQ(LoadSettings(dir / "quorrin.dat", "").namedFolder, Utf8(dir / "out")) << "written at its close";
}

}  // namespace
}  // namespace quorrin::test
