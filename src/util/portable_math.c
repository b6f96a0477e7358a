/* The core's portable math (util/portable_math.h) from SLEEF's inline header for the scalar
   target without fused multiply-add. Its functions are static inline; these give them the
   core's names. The header calls sqrt, which IEEE 754 rounds exactly on every system, and
   memcpy, without including their headers. */
#include <math.h>
#include <stdint.h>
#include <string.h>

#include "sleefinline_purec_scalar.h"
#include "util/portable_math.h"

double quorrin_portable_sin(double x) { return Sleef_sind1_u10purec(x); }
double quorrin_portable_cos(double x) { return Sleef_cosd1_u10purec(x); }
void quorrin_portable_sincos(double x, double* s, double* c) {
  const vdouble2_purec_scalar_sleef r = Sleef_sincosd1_u10purec(x);
  *s = r.x;
  *c = r.y;
}
double quorrin_portable_atan2(double y, double x) { return Sleef_atan2d1_u10purec(y, x); }
double quorrin_portable_hypot(double x, double y) { return Sleef_hypotd1_u05purec(x, y); }
