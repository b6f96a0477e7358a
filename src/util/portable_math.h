// The sine, cosine, arc tangent and hypotenuse of the core: the only place where the core takes
// a function whose last bit a math library may round its own way. Every coordinate, angle or
// size that reaches a written file is computed from these, so that Linux, Windows and the
// browser write the same bytes. They come from SLEEF's scalar code without fused multiply-add
// (third_party/sleef, made by scripts/make-portable-math.sh), compiled as plain C with the core:
// IEEE double arithmetic that no target contracts or reorders (-ffp-contract=off) gives the same
// bits everywhere. Errors: sine, cosine and arc tangent within 1 ulp, hypotenuse within 0.5 ulp.
//
// SinCos gives both of one angle for little more than the price of one; its last bits may differ
// from those of Sin and Cos (by their own bound each), so a value is taken from one or the other,
// the same way every time.
//
// sqrt and the four basic operations are exactly rounded by IEEE 754 and stay the standard ones.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

double quorrin_portable_sin(double x);
double quorrin_portable_cos(double x);
void quorrin_portable_sincos(double x, double* s, double* c);
double quorrin_portable_atan2(double y, double x);
double quorrin_portable_hypot(double x, double y);

#ifdef __cplusplus
}

namespace quorrin::portable {

inline double Sin(double x) { return quorrin_portable_sin(x); }
inline double Cos(double x) { return quorrin_portable_cos(x); }
struct SinCosPair {
  double sin;
  double cos;
};
inline SinCosPair SinCos(double x) {
  SinCosPair r;
  quorrin_portable_sincos(x, &r.sin, &r.cos);
  return r;
}
// The angle of (x, y) in (-π, π], as std::atan2(y, x).
inline double Atan2(double y, double x) { return quorrin_portable_atan2(y, x); }
inline double Hypot(double x, double y) { return quorrin_portable_hypot(x, y); }

}  // namespace quorrin::portable
#endif
