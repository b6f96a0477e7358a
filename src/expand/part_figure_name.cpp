/*
 * Decides by the name alone: upper-cases a copy, then searches it for either of two markers.
 */
#include "expand/part_figure_name.h"

#include <string>

#include "util/sjis.h"

namespace quorrin {

bool IsPartFigureName(std::string_view name) {
  const std::string upper = SjisUpperLatin(name);
  return SjisFind(upper, "@@SFIGORGFLAG@@1") != std::string::npos || SjisFind(upper, "@@SFIGORGFLAG@@2") != std::string::npos;
}

}  // namespace quorrin
