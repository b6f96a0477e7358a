// Geometry that the placement formulas cannot take as it is (a zero radius, a ratio of zero
// to zero, a value that is not a number), and the defined result it is given instead. The
// placement counts each case so that a conversion can say what it did.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace quorrin {

enum class Degeneracy : int {
  kZeroRadiusArc,        // arc or ellipse of radius 0: radius 0 at the placed centre, flatness kept
  kUndefinedFlatness,    // placed flatness that measures as x/0: taken from the conjugate point
  kFlatEllipseEnds,      // arc ends on an ellipse of flatness 0: taken from the limit of a thin one
  kZeroInnerRing,        // ring solid (pen style 106) of inner radius 0: inner flatness = outer
  kImageRatio,           // image text whose height ratio is not a finite number: ratio 1
  kNonFiniteInsert,      // insert with a reference point, scale or rotation that is not a number
  kNonFiniteResult,      // a placed value that is not a finite number: 0
  kMissingRecord,        // a drawing-order entry that names no record: skipped
};
constexpr std::size_t kDegeneracyKinds = 8;

// What happened, in a few words, for reports.
std::string DescribeDegeneracy(Degeneracy what);

struct DegeneracyCounts {
  std::array<std::size_t, kDegeneracyKinds> counts{};

  void Add(Degeneracy what, std::size_t n = 1) { counts[static_cast<std::size_t>(what)] += n; }
  std::size_t operator[](Degeneracy what) const { return counts[static_cast<std::size_t>(what)]; }
  DegeneracyCounts& operator+=(const DegeneracyCounts& other) {
    for (std::size_t i = 0; i < kDegeneracyKinds; ++i) counts[i] += other.counts[i];
    return *this;
  }
};

// Counts into `sink` when there is one.
inline void Note(DegeneracyCounts* sink, Degeneracy what) {
  if (sink) sink->Add(what);
}

}  // namespace quorrin
