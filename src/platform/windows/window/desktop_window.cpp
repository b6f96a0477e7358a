// quorrin.exe's start: the command line, the window and its message loop.
#include "platform/desktop_window.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/path_text.h"
#include "platform/windows/window/form1.h"
#include "platform/windows/window/screenshot.h"
#include "platform/windows/window/wide_text.h"

namespace quorrin {

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* values = CommandLineToArgvW(GetCommandLineW(), &count);
  if (values == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Utf8(values[i]));
  LocalFree(values);
  return arguments;
}

int Screenshot(HINSTANCE instance, const std::vector<std::string>& arguments) {
  win32::TForm1 form1(instance, win32::TForm1Setup{});
  form1.Show();
  form1.AddDrawings({arguments.begin() + 2, arguments.end()});
  // Painted, and seen by the screen, before the copy is taken.
  for (int round = 0; round < 20; ++round) {
    form1.ProcessWaitingMessages();
    Sleep(25);
  }
  std::string why;
  if (!win32::WriteWindowPicture(form1.Handle(), PathFromUtf8(arguments[1]), &why)) {
    MessageBoxW(nullptr, win32::Wide(arguments[1] + ": " + why).c_str(), L"Quorrin", MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}

}  // namespace

int RunDesktopWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  win32::TForm1::RegisterClasses(instance);

  std::vector<std::string> arguments = Arguments();
  if (arguments.size() >= 2 && arguments[0] == "--screenshot") return Screenshot(instance, arguments);

  win32::TForm1Setup setup = win32::SetupForExecutable(ExecutablePath());
  setup.commandLine = std::move(arguments);
  const bool fromCommandLine = !setup.commandLine.empty();
  win32::TForm1 form1(instance, setup);
  if (fromCommandLine) {
    form1.FormShow();  // converts and closes; the main window need not appear
    if (form1.Closed()) return 0;
    // A run that an error ended, that left drawings unconverted or whose desktop or documents
    // folder is missing: the window stays, to be seen with its message, status and progress list.
  }
  // As the program's starter asked (minimised, say), through the start-up information.
  ShowWindow(form1.Handle(), fromCommandLine ? SW_SHOWNORMAL : SW_SHOWDEFAULT);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog keys: Tab between the controls, Alt with the underlined letters.
    if (IsWindow(form1.Handle()) && IsDialogMessageW(form1.Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace quorrin
