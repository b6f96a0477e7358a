/*
 * Gives each kind of degenerate geometry a fixed phrase saying what was met and what was used
 * instead.
 */
#include "expand/degeneracy.h"

namespace quorrin {

// Callers put a count before the phrase, as in "2 x ring solid of inner radius 0, ...", so it
// starts in lower case and has no full stop.
std::string DescribeDegeneracy(Degeneracy what) {
  switch (what) {
    case Degeneracy::kZeroRadiusArc: return "arc or ellipse of radius 0, kept at radius 0 at its placed centre with its flatness";
    case Degeneracy::kUndefinedFlatness: return "placed ellipse whose flatness measured as a division by 0, taken from its conjugate point";
    case Degeneracy::kFlatEllipseEnds: return "arc on an ellipse of flatness 0, its ends taken as on a thin ellipse";
    case Degeneracy::kZeroInnerRing: return "ring solid of inner radius 0, its inner flatness taken as the outer one";
    case Degeneracy::kImageRatio: return "image text whose height ratio is not a finite number, ratio taken as 1";
    case Degeneracy::kNonFiniteInsert: return "insert whose reference point, scale or rotation is not a finite number, taken as 0 (scales as 1)";
    case Degeneracy::kNonFiniteResult: return "placed value that was not a finite number, written as 0";
    case Degeneracy::kMissingRecord: return "drawing-order entry that names no record, skipped";
  }
  // Reached only by a value without a case above. Report loops cast 0 to kDegeneracyKinds - 1, so
  // a new kind needs its phrase here and a higher count there.
  return "unknown";
}

}  // namespace quorrin
