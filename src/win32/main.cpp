// quorrin.exe: the desktop window on Windows.
//
//   quorrin.exe                the main window
//   quorrin.exe FILE...        converts the .jww files given (drawings dropped on the program's icon
//                              arrive this way) at once, without a question, and closes
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/memory_hints.h"
#include "win32/form1.h"
#include "win32/wide_text.h"

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* values = CommandLineToArgvW(GetCommandLineW(), &count);
  if (values == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(quorrin::win32::Utf8(values[i]));
  LocalFree(values);
  return arguments;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  quorrin::KeepFreedMemoryForReuse();
  quorrin::win32::TForm1::RegisterClasses(instance);

  quorrin::win32::TForm1Setup setup = quorrin::win32::SetupForExecutable(quorrin::ExecutablePath());
  setup.commandLine = Arguments();
  const bool fromCommandLine = !setup.commandLine.empty();
  quorrin::win32::TForm1 form1(instance, setup);
  if (fromCommandLine) {
    form1.FormShow();  // converts and closes; the main window need not appear
    if (form1.Closed()) return 0;
    // A run that an error ended: the window stays, to be seen with its message.
  }
  ShowWindow(form1.Handle(), fromCommandLine ? SW_SHOWNORMAL : show);

  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // The dialog keys: Tab between the controls, Alt with the underlined letters.
    if (IsWindow(form1.Handle()) && IsDialogMessageW(form1.Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
