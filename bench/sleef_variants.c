/* The other variants of SLEEF's scalar functions that the portable math could have taken, for
   the comparison in portable_math_bench.cpp: the faster ones within 3.5 ulp. */
#include <math.h>
#include <stdint.h>

#include "sleefinline_purec_scalar.h"

double bench_sleef_sin_u35(double x) { return Sleef_sind1_u35purec(x); }
double bench_sleef_cos_u35(double x) { return Sleef_cosd1_u35purec(x); }
double bench_sleef_atan2_u35(double y, double x) { return Sleef_atan2d1_u35purec(y, x); }
double bench_sleef_hypot_u35(double x, double y) { return Sleef_hypotd1_u35purec(x, y); }
