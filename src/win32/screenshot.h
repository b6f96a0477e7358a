// A picture of a window as the screen shows it, for documentation: quorrin.exe --screenshot.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace quorrin::win32 {

// Copies the window's client area from the screen into a PNG file, written through
// GDI+'s encoder. False with a reason when it cannot.
bool WriteWindowPicture(HWND window, const std::filesystem::path& path, std::string* why);

}  // namespace quorrin::win32
