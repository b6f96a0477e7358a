// The program's desktop window on the system's own controls, in the Windows build (the Linux build
// has its window on Qt, in src/gui).
#pragma once

namespace quorrin {

// Runs quorrin.exe with the command line it was started with, until its window closes:
//   quorrin.exe                the main window
//   quorrin.exe FILE...        converts the .jww files given (drawings dropped on the program's icon
//                              arrive this way) at once, without a question, and closes
//   quorrin.exe --screenshot FILE.png [DRAWING...]
//                              writes a picture of the main window listing the drawings, and exits;
//                              no settings are read or written and nothing is converted
// Returns the program's exit code.
int RunDesktopWindow();

}  // namespace quorrin
