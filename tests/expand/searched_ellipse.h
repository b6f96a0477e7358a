// The placed ellipse found the way the program once found it, as a reference for the closed form
// that replaced the search: the major axis at the parameter θ* that maximises the distance D(θ)
// of the image of the point of parameter θ from the image of the centre, sampled 326 times in
// 16 passes (11 samples over [0, π], then 21 samples around the best so far at a tenth of the
// step, keeping a sample only when strictly farther); the semi-axis D(θ*), the tilt the direction
// of that image, the flatness from the image of the conjugate point θ* + π/2 and the ends
// re-expressed on the new axes, exchanged when the placement reverses the arc.
//
// Twice: in double with the portable math, the very arithmetic of the program before, and in
// double-double, where D carries no rounding that the search could take for a longer distance.
// Sources of radius 0 or flatness 0 are not for these references.
#pragma once

#include "expand/place_entities.h"

namespace quorrin::test {

// The search as the program ran it, to the last bit.
EllipseArc SearchedEllipse(const EllipseArc& source, bool full, const Placement& t);

// The same search, its distances and the points it measures to about 100 bits; the source
// ellipse itself is the one its doubles describe.
struct ExactlySearchedEllipse {
  long double centerX = 0, centerY = 0;
  long double radius = 0, flatness = 0;
  long double axisX = 1, axisY = 0;  // the unit vector along the placed major axis, as the tilt
  long double start = 0, sweep = 0;
};
ExactlySearchedEllipse SearchedEllipseExactly(const EllipseArc& source, bool full, const Placement& t);

}  // namespace quorrin::test
