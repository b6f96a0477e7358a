// Numbers of about 106 significant bits as the unevaluated sum of two doubles (Dekker's and
// Knuth's error-free sums and products), for references whose own rounding must stay far below
// that of the code they check. Plain IEEE double arithmetic only: the build contracts nothing
// (-ffp-contract=off), which the error-free transformations need.
#pragma once

#include <cmath>

// Inlined even where the tests are built without optimisation (the sanitizer build): a reference
// search makes millions of these operations.
#define QUORRIN_DD_INLINE inline __attribute__((always_inline))

namespace quorrin::test {

struct DoubleDouble {
  double hi = 0;
  double lo = 0;

  DoubleDouble() = default;
  __attribute__((always_inline)) DoubleDouble(double v) : hi(v) {}  // NOLINT: a double is a double-double
  __attribute__((always_inline)) DoubleDouble(double h, double l) : hi(h), lo(l) {}
  explicit DoubleDouble(long double v) : hi(static_cast<double>(v)), lo(static_cast<double>(v - static_cast<long double>(hi))) {}

  explicit operator long double() const { return static_cast<long double>(hi) + static_cast<long double>(lo); }
};

namespace double_double_detail {

QUORRIN_DD_INLINE DoubleDouble TwoSum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

QUORRIN_DD_INLINE DoubleDouble QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a = hi + lo with 26 bits each, so that their products are exact.
QUORRIN_DD_INLINE void Split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

QUORRIN_DD_INLINE DoubleDouble TwoProduct(double a, double b) {
  const double p = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

}  // namespace double_double_detail

QUORRIN_DD_INLINE DoubleDouble operator-(DoubleDouble a) { return {-a.hi, -a.lo}; }

QUORRIN_DD_INLINE DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
  using namespace double_double_detail;
  DoubleDouble s = TwoSum(a.hi, b.hi);
  const DoubleDouble t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

QUORRIN_DD_INLINE DoubleDouble operator-(DoubleDouble a, DoubleDouble b) { return a + -b; }

QUORRIN_DD_INLINE DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
  using namespace double_double_detail;
  DoubleDouble p = TwoProduct(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

QUORRIN_DD_INLINE DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
  // Two steps of long division, each quotient digit corrected by the exact remainder.
  const double q1 = a.hi / b.hi;
  const DoubleDouble r = a - b * DoubleDouble(q1);
  const double q2 = r.hi / b.hi;
  const DoubleDouble r2 = r - b * DoubleDouble(q2);
  const double q3 = r2.hi / b.hi;
  return DoubleDouble(q1) + DoubleDouble(q2) + DoubleDouble(q3);
}

// Division by a double: two quotient digits, each corrected by the exact remainder.
QUORRIN_DD_INLINE DoubleDouble operator/(DoubleDouble a, double b) {
  const double q1 = a.hi / b;
  const DoubleDouble r = a - double_double_detail::TwoProduct(q1, b);
  return double_double_detail::QuickTwoSum(q1, r.hi / b);
}

QUORRIN_DD_INLINE bool operator<(DoubleDouble a, DoubleDouble b) { return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo); }
QUORRIN_DD_INLINE bool operator>(DoubleDouble a, DoubleDouble b) { return b < a; }

QUORRIN_DD_INLINE DoubleDouble Abs(DoubleDouble a) { return a.hi < 0 || (a.hi == 0 && a.lo < 0) ? -a : a; }

// One Newton step from the double square root doubles its bits.
QUORRIN_DD_INLINE DoubleDouble Sqrt(DoubleDouble a) {
  if (a.hi <= 0) return {};
  const double x = std::sqrt(a.hi);
  const DoubleDouble x2 = double_double_detail::TwoProduct(x, x);
  return DoubleDouble(x) + DoubleDouble((a - x2).hi / (2 * x));
}

// π to 106 bits.
inline const DoubleDouble kDoubleDoublePi{3.141592653589793116, 1.2246467991473532072e-16};

// Sine and cosine of x, for |x| up to about 10^6, to about 100 bits: reduced by π/2 and summed
// as their Taylor series.
struct DoubleDoubleSinCos {
  DoubleDouble sin, cos;
};
QUORRIN_DD_INLINE DoubleDoubleSinCos SinCos(DoubleDouble x) {
  const DoubleDouble halfPi = kDoubleDoublePi * DoubleDouble(0.5);
  const double k = std::nearbyint(x.hi / halfPi.hi);
  const DoubleDouble r = x - halfPi * DoubleDouble(k);
  // sin r = r - r³/3! + ..., cos r = 1 - r²/2! + ..., |r| <= π/4: 16 terms reach 2^-120.
  const DoubleDouble r2 = r * r;
  DoubleDouble s = r, c = 1.0, term = r, cterm = 1.0;
  for (int n = 1; n <= 16; ++n) {
    term = -term * r2 / static_cast<double>((2 * n) * (2 * n + 1));
    cterm = -cterm * r2 / static_cast<double>((2 * n - 1) * (2 * n));
    s = s + term;
    c = c + cterm;
  }
  switch (static_cast<long long>(std::fmod(k, 4.0) + 4) % 4) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
  }
}

}  // namespace quorrin::test
