// What both windows look like apart from their controls: the colours, the font, and the class
// names of their windows.
#pragma once

#include <windows.h>

#include <string>

namespace quorrin::win32 {

constexpr COLORREF kWindowGreen = RGB(192, 220, 192);
constexpr COLORREF kStatusGreen = RGB(145, 193, 145);
constexpr int kListLineHeight = 13;  // design pixels
constexpr int kStatusHeight = 19;

// The face every Japanese Windows has; elsewhere the font substitution of the system (Wine's
// replacement table) finds a Japanese Gothic.
constexpr const wchar_t* kFontFace = L"ＭＳ ゴシック";

constexpr const wchar_t* kForm1Class = L"QuorrinTForm1";
constexpr const wchar_t* kForm2Class = L"QuorrinTForm2";
constexpr const wchar_t* kPreviewClass = L"QuorrinPreview";

// The font of the windows at `pixels` design pixels, for a window at `dpi`. The caller deletes it.
HFONT MakeGuiFont(int pixels, UINT dpi);

// The simple-mode text of a status bar.
std::wstring StatusBarText(HWND bar);

// Makes a status bar paint itself in kStatusGreen with its simple text in the bar's font. Visual
// styles (and some versions of the control) ignore the colour the bar is given.
void PaintStatusBarGreen(HWND bar);

// Registers a window class of the program: the arrow cursor, the program's icon, the window green.
void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure, const wchar_t* className);

// The green brushes, made once for the process.
HBRUSH WindowGreenBrush();
HBRUSH StatusGreenBrush();

}  // namespace quorrin::win32
