// The last guard of every placed record: no value that is not a finite number leaves the
// placement, whatever the source held.
#pragma once

#include <cmath>

#include "expand/degeneracy.h"

namespace quorrin {

// Sets each of the values that is not finite to 0; counts the record once if any was.
template <class... D>
void KeepFinite(DegeneracyCounts* sink, D&... values) {
  bool replaced = false;
  const auto keep = [&](double& v) {
    if (!std::isfinite(v)) {
      v = 0;
      replaced = true;
    }
  };
  (keep(values), ...);
  if (replaced) Note(sink, Degeneracy::kNonFiniteResult);
}

}  // namespace quorrin
