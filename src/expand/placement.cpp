/*
 * Turns an insert's scales, angle and reference point into an affine map and supplies the measures
 * taken around it. DirectionAngle reads an angle off a vector and the rotations take one back, as
 * DistanceToLine does to level its line. Results depend on the arguments alone, so calls may come
 * in any order.
 */
#include "expand/placement.h"

#include <cmath>
#include <numbers>

#include "util/portable_math.h"
#include "util/sjis.h"

namespace quorrin {

Placement InsertPlacement(double sx, double sy, double r, double px, double py) {
  const portable::SinCosPair a = portable::SinCos(r);
  // Scaling comes before rotation, so each scale multiplies a whole column. With sx = 2, sy = 1
  // and a quarter turn the linear part is about {0, -1, 2, 0}, which sends (1, 0) to (0, 2) from
  // the reference point.
  return {a.cos * sx, -a.sin * sy, a.sin * sx, a.cos * sy, px, py};
}

bool IsIdentityLinear(const Placement& p) {
  return std::fabs(p.m11 - 1) <= kIdentityTolerance && std::fabs(p.m12) <= kIdentityTolerance &&
         std::fabs(p.m21) <= kIdentityTolerance && std::fabs(p.m22 - 1) <= kIdentityTolerance;
}

double RotateX(double px, double py, double cx, double cy, double t) {
  const portable::SinCosPair a = portable::SinCos(t);
  return cx + a.cos * (px - cx) - a.sin * (py - cy);
}

double RotateY(double px, double py, double cx, double cy, double t) {
  const portable::SinCosPair a = portable::SinCos(t);
  return cy + a.sin * (px - cx) + a.cos * (py - cy);
}

Vec2 Rotate(Vec2 p, Vec2 c, double t) {
  const portable::SinCosPair a = portable::SinCos(t);
  return {c.x + a.cos * (p.x - c.x) - a.sin * (p.y - c.y), c.y + a.sin * (p.x - c.x) + a.cos * (p.y - c.y)};
}

double DirectionAngle(double dx, double dy) {
  if (std::fabs(dx) < 1e-14 && std::fabs(dy) < 1e-14) return 0;
  double a = portable::Atan2(dy, dx);
  if (a < 0) a += 2 * std::numbers::pi;
  return a == 0 ? 0.0 : a;  // no -0 from atan2 of a direction just below the x axis
}

double Distance(Vec2 a, Vec2 b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

double DistanceToLine(Vec2 c, Vec2 d, Vec2 p) {
  const double t = DirectionAngle(d.x - c.x, d.y - c.y);
  // Turning P by -t about C lays the line level, so the height left over is the distance.
  return std::fabs(RotateY(p.x, p.y, c.x, c.y, -t) - c.y);
}

double TextWidth(std::string_view text, double w, double s) {
  double width = 0;
  ForEachSjisChar(text, [&](std::size_t pos, std::size_t size) {
    // A lead byte at the very end still counts as a full-width character.
    const bool full = IsSjisLeadByte(static_cast<unsigned char>(text[pos]));
    // The last character adds no gap: a half-width then a full-width one with w = 10, s = 2 give 5
    // + 1 + 10 = 16.
    const bool more = pos + size < text.size();
    width += full ? w : w / 2;
    if (more) width += full ? s : s / 2;
  });
  return width;
}

double RoundDecimals(double x, int n, int mode) {
  static constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double f = n >= 1 && n <= 9 ? kPowersOfTen[n] : 1;
  // The magnitude is rounded and the sign put back last: -1.25 to 1 decimal by halves goes 12.5,
  // 13, -1.3.
  double v = std::fabs(x) * f;
  // Beyond 2^53 a double has no fraction left to round; beyond the range it has no product.
  if (!std::isfinite(v)) return x;
  if (mode == kRoundDown) v = std::trunc(v);
  else if (mode == kRoundUp) v = std::trunc(v + 0.9999999999);
  else v = std::trunc(v + 0.5);
  v = v / f;
  return x < 0 ? -v : v;
}

}  // namespace quorrin
