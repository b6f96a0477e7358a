// Whether a drawing is, value for value, the drawing that a conversion wrote: how restore knows a
// drawing converted in place by an earlier build, whose placed values may differ from today's in
// their last bits, from one edited since (restore_check.h).
//
// The two drawings are compared as read, whole: the header and its tables, every entity in drawing
// order, the block definitions with their entities, the bound images with their bytes. Each record
// and each header row is walked through the one description that reads and writes it (its
// Serialize template), so the comparison sees every field the file holds, and nothing the file
// does not. Every field must be equal bit for bit (texts, counts, attributes, layers, block
// numbers, the header's values), but for the floating-point values of the entities the conversion
// placed, which may differ by the rounding of their placement (SamePlacedValue).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "jww/model.h"

namespace quorrin {

// How far apart two placed values may lie, as a share of the larger magnitude, and absolutely
// below a magnitude of 1 (a millimetre, a radian, a degree, a ratio of 1), where a value summed
// from larger terms keeps their rounding. Two correct placements in double precision differ by a
// few units in the last place of those terms (before and after sines and cosines were taken in
// one call: at most 1.1e-13 of the value over a hundred thousand placed lines, points, solids and
// texts), and correct placements of one ellipse agree within 1e-12; an edit moves a value by what
// someone typed, snapped to or turned by, far more than a billionth of it. The search that once
// found a placed ellipse's axis left its tilt off by up to about 1e-8: such arcs are told apart.
constexpr double kPlacedValueTolerance = 1e-9;

// True when two placed values count as one: the same bits, or both finite and no further apart
// than kPlacedValueTolerance of the larger magnitude, or of 1 where both are below 1.
bool SamePlacedValue(double a, double b);

// What first sets `drawing` apart from `output`, in words ("entity 7 of the drawing order (a
// line)"); nothing when they are the same drawing. `placed`: for each entity of `output`'s drawing
// order, whether a conversion placed it. Angles compare as values, not modulo a turn: the
// conversion writes each placed angle in one range, so two placements spell it alike.
std::optional<std::string> FirstValueDifference(const TJwwData& drawing, const TJwwData& output, const std::vector<bool>& placed);

}  // namespace quorrin
