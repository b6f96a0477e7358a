// The Qt painter's PNG pictures as a module of their own: the command line loads it only when it
// writes a PNG picture, so that its other commands start without Qt's libraries (a fifth of its
// start, and most of its memory before it reads a drawing). Both sides are built together and
// the module is installed with the program; the entry's number changes whenever its signature does.
#pragma once

#include <string>

#include "platform/system_error.h"
#include "render/display_list.h"

namespace quorrin::render {

// The module's file, beside the program in the build, in lib/quorrin beside its bin when installed.
inline constexpr char kPngModuleFile[] = "quorrin-png-qt.so";
inline constexpr char kPngModuleEntry[] = "quorrin_write_png_1";

// Paints the list on an image `widthPixels` wide and writes it as PNG to `path` (UTF-8), whole
// or not at all.
using WritePngFunction = void (*)(const DisplayList& list, int widthPixels, const std::string& path, SystemResult& result);

}  // namespace quorrin::render

// The entry (kPngModuleEntry), a WritePngFunction: the one name the module shows.
extern "C" __attribute__((visibility("default"))) void quorrin_write_png_1(const quorrin::render::DisplayList& list, int widthPixels, const std::string& path,
                                                                          quorrin::SystemResult& result);
