// A picture of a window as the screen shows it, for documentation: quorrin.exe --screenshot.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/system_error.h"

namespace quorrin::win32 {

// Copies the window's client area from the screen into a PNG file, written through
// GDI+'s encoder. False with a reason when it cannot.
SystemResult WriteWindowPicture(HWND window, const std::filesystem::path& path);

}  // namespace quorrin::win32
