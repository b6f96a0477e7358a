// GDI+, the system's imaging on Windows, as the painter and the window's screenshot use it: its
// header (which wants min and max of its own), its start, and its PNG encoder.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

namespace quorrin::render {

// Starts GDI+ once for the life of the process (it must not be shut down while any of its objects
// lives, and static objects may hold some at exit); false when it cannot start.
bool StartGdiplus();

// {557CF406-1A04-11D3-9A73-0000F81EF32E}: GDI+'s PNG encoder.
constexpr CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

}  // namespace quorrin::render
