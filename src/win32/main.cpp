// quorrin.exe: the desktop window on Windows (the Linux build's window is on Qt, src/gui).
//
//   quorrin.exe                the main window
//   quorrin.exe FILE...        converts the .jww files given (drawings dropped on the program's icon
//                              arrive this way) at once, without a question, and closes
//   quorrin.exe --screenshot FILE.png [DRAWING...]
//                              writes a picture of the main window listing the drawings, and exits;
//                              no settings are read or written and nothing is converted
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/memory_hints.h"
#include "platform/path_text.h"
#include "win32/main_window.h"
#include "win32/screenshot.h"
#include "win32/wide_text.h"

namespace {

using namespace quorrin;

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
  win32::MainWindow mainWindow(instance, win32::MainWindowSetup{});
  mainWindow.Show();
  mainWindow.Session().FilesDropped({arguments.begin() + 2, arguments.end()});
  // Painted, and seen by the screen, before the copy is taken.
  for (int round = 0; round < 20; ++round) {
    mainWindow.ProcessWaitingMessages();
    Sleep(25);
  }
  if (const SystemResult written = win32::WriteWindowPicture(mainWindow.Handle(), PathFromUtf8(arguments[1])); !written) {
    MessageBoxW(nullptr, win32::Wide(arguments[1] + ": " + written.message).c_str(), L"Quorrin", MB_OK | MB_ICONERROR);
    return 1;
  }
  return 0;
}

}  // namespace

int main() {
  KeepFreedMemoryForReuse();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  win32::MainWindow::RegisterClasses(instance);

  std::vector<std::string> arguments = Arguments();
  if (arguments.size() >= 2 && arguments[0] == "--screenshot") return Screenshot(instance, arguments);

  win32::MainWindowSetup setup = win32::SetupForExecutable(ExecutablePath());
  setup.commandLine = std::move(arguments);
  const bool fromCommandLine = !setup.commandLine.empty();
  win32::MainWindow mainWindow(instance, setup);
  if (fromCommandLine) {
    mainWindow.FirstShown();  // converts and closes; the main window need not appear
    if (mainWindow.Session().Closed()) return 0;
    // A run that an error ended, that left drawings unconverted or whose desktop or documents
    // folder is missing: the window stays, to be seen with its message, status and progress list.
  }
  // As the program's starter asked (minimised, say), through the start-up information.
  ShowWindow(mainWindow.Handle(), fromCommandLine ? SW_SHOWNORMAL : SW_SHOWDEFAULT);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog keys: Tab between the controls, Alt with the underlined letters.
    if (IsWindow(mainWindow.Handle()) && IsDialogMessageW(mainWindow.Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
