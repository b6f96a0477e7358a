// A display list as an SVG picture: the drawing's y axis turned to point down, numbers written
// with "." whatever the locale, texts in the drawing's font with Japanese fallbacks.
#pragma once

#include <string>

#include "render/display_list.h"

namespace quorrin::render {

struct SvgOptions {
  int widthPixels = 1200;       // the picture's width; its height follows the drawing's shape
  double marginFraction = 0.02; // room around the drawing, as a part of its larger side
};

// Fonts tried after the drawing's own, for Japanese text on any system.
extern const char* const kJapaneseFontFallbacks;

std::string WriteSvg(const DisplayList& list, const SvgOptions& options = {});

// The picture's frame: the drawing's bounds with the margin, never empty or degenerate.
Box PictureFrame(const DisplayList& list, double marginFraction);

}  // namespace quorrin::render
