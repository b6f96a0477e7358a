// A drawing as it is and as a conversion would write it, resolved for a preview: both windows show
// the current list entry this way.
#pragma once

#include <cstddef>
#include <string>

#include "render/display_list.h"

namespace quorrin::render {

struct BeforeAndAfter {
  DisplayList before;
  DisplayList after;
  std::size_t insertsDissolved = 0;
};

// Resolves the drawing, then a copy of it with its part figures dissolved in memory (nothing is
// written).
BeforeAndAfter MakeBeforeAndAfter(const TJwwData& drawing);

// Reads the file (a UTF-8 path) and makes both lists; a failure says why it cannot be read.
DrawingResult LoadBeforeAndAfter(const std::string& path, BeforeAndAfter& out);

// The line under both pictures, in UTF-8: how many part figure inserts were dissolved, and whether
// a picture stopped at the most one picture draws.
std::string PreviewNote(const BeforeAndAfter& pictures);

}  // namespace quorrin::render
