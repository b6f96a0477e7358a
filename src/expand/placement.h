// The geometry that places a block definition's entities into the drawing: an affine map
// from definition coordinates to drawing coordinates, and the small measures that the
// placement of each entity kind shares.
//
// Angles are radians counter-clockwise from the positive x axis; the y axis points up.
#pragma once

#include <string_view>

namespace quorrin {

struct Vec2 {
  double x = 0;
  double y = 0;
  bool operator==(const Vec2&) const = default;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double k, Vec2 a) { return {k * a.x, k * a.y}; }

// A point (x, y) of a definition goes to (m11·x + m12·y + tx, m21·x + m22·y + ty).
struct Placement {
  double m11 = 1, m12 = 0;
  double m21 = 0, m22 = 1;
  double tx = 0, ty = 0;
  bool operator==(const Placement&) const = default;
};

// The map of an insert: scaled by sx along the definition's x axis and by sy along its y axis,
// rotated by r, moved to the reference point. The scales are taken as given.
Placement InsertPlacement(double sx, double sy, double r, double px, double py);

// Scales of an insert whose magnitude is below this are taken as 1.
constexpr double kTinyInsertScale = 1e-8;

inline Vec2 Apply(const Placement& p, Vec2 v) { return {p.m11 * v.x + p.m12 * v.y + p.tx, p.m21 * v.x + p.m22 * v.y + p.ty}; }
inline Vec2 Linear(const Placement& p, Vec2 v) { return {p.m11 * v.x + p.m12 * v.y, p.m21 * v.x + p.m22 * v.y}; }
inline double Determinant(const Placement& p) { return p.m11 * p.m22 - p.m12 * p.m21; }

// Within this, an entry of the linear part counts as that of the identity.
constexpr double kIdentityTolerance = 1e-14;
bool IsIdentityLinear(const Placement& p);

struct Segment {
  Vec2 start;
  Vec2 end;
  bool operator==(const Segment&) const = default;
};
inline Segment TransformSegment(const Placement& p, Segment s) { return {Apply(p, s.start), Apply(p, s.end)}; }

// The point P turned about the centre C by t.
double RotateX(double px, double py, double cx, double cy, double t);
double RotateY(double px, double py, double cx, double cy, double t);
Vec2 Rotate(Vec2 p, Vec2 c, double t);

// The direction of (dx, dy) in [0, 2π); 0 for a vector shorter than 1e-14 on both axes. A
// direction a hair below the x axis may come out as exactly 2π, as the sum -ε + 2π rounds.
double DirectionAngle(double dx, double dy);
inline double DirectionAngle(Vec2 v) { return DirectionAngle(v.x, v.y); }

double Distance(Vec2 a, Vec2 b);

// Distance of P from the line through C in the direction of D (measured vertically when D
// coincides with C).
double DistanceToLine(Vec2 c, Vec2 d, Vec2 p);

// Length of a text line whose full-width characters are w wide and half-width ones w/2, with a
// gap of s after every full-width character and s/2 after every half-width one but the last.
double TextWidth(std::string_view text, double w, double s);

// x rounded to n decimals (n 1..9; any other n rounds to a whole number). mode 0 truncates,
// 1 rounds up unless the excess is below 1e-10, anything else rounds halves away from zero.
double RoundDecimals(double x, int n, int mode);
constexpr int kRoundDown = 0;
constexpr int kRoundUp = 1;
constexpr int kRoundHalfAway = 2;

}  // namespace quorrin
