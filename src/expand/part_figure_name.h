// Which block definitions are SXF part figures.
#pragma once

#include <string_view>

namespace quorrin {

// True when the name, its Latin letters upper-cased, holds "@@SFIGORGFLAG@@1" or
// "@@SFIGORGFLAG@@2" starting on a character boundary.
bool IsPartFigureName(std::string_view name);

}  // namespace quorrin
