// What the windows look like on the system's controls apart from the design's places: its colours
// and font as GDI takes them, the status bars painted green, and the class names of the windows.
#pragma once

#include <windows.h>

#include <string>

#include "app/window_design.h"

namespace quorrin::win32 {

constexpr COLORREF ToColorRef(DesignColour c) { return RGB(c.r, c.g, c.b); }

// The design's first Gothic face, the one every Japanese Windows has; elsewhere the font
// substitution of the system (Wine's replacement table) finds a Japanese Gothic.
const wchar_t* FontFace();

constexpr const wchar_t* kMainWindowClass = L"QuorrinMainWindow";
constexpr const wchar_t* kProgressWindowClass = L"QuorrinProgressWindow";
constexpr const wchar_t* kPreviewClass = L"QuorrinPreview";

// The font of the windows at `pixels` design pixels, for a window at `dpi`. The caller deletes it.
HFONT MakeGuiFont(int pixels, UINT dpi);

// The simple-mode text of a status bar.
std::wstring StatusBarText(HWND bar);

// Makes a status bar paint itself in the design's status green with its simple text in the bar's font. Visual
// styles (and some versions of the control) ignore the colour the bar is given.
void PaintStatusBarGreen(HWND bar);

// Registers a window class of the program: the arrow cursor, the program's icon, the window green.
void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure, const wchar_t* className);

// The green brushes, made once for the process.
HBRUSH WindowGreenBrush();
HBRUSH StatusGreenBrush();

}  // namespace quorrin::win32
