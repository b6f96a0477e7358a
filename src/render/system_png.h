// A display list as a PNG picture painted through the system's own imaging (the platform
// layer's SystemCanvas: GDI+ on Windows), for the builds that have no Qt. It paints what the Qt
// painter paints: fills, then lines, points and texts, fitted to the picture with a margin.
#pragma once

#include <filesystem>
#include <string>

#include "render/display_list.h"

namespace quorrin::render {

// True when this build can paint PNG pictures this way.
bool SystemPngAvailable();

// Paints the list `widthPixels` wide (the height follows the drawing's shape) and writes it whole
// to `path`. False with a reason when it cannot.
bool WriteSystemPng(const DisplayList& list, int widthPixels, const std::filesystem::path& path, std::string* why);

}  // namespace quorrin::render
