#!/usr/bin/env bash
# The core (and the command line, which writes files too) takes every transcendental function
# from util/portable_math.h, the same bits on every system; a call of the standard library's or
# the C library's own would make Linux and Windows write different last bits again. Prints the
# offending lines and fails when there are any. Run by the tests (ctest: portable_math_only).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
names='sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|asinh|acosh|atanh|exp|exp2|expm1|log|log10|log2|log1p|pow|hypot|cbrt|erf|erfc|tgamma|lgamma|sincos'
pattern="(std::|__builtin_|(^|[^A-Za-z0-9_.>:]))($names)[fl]?[[:space:]]*\\("
cd "$root"
# Comments may name the functions: only what stands before a "//" counts.
found=$(grep -rnE "$pattern" src/util src/jww src/expand src/app src/render src/cli \
          --include='*.cpp' --include='*.h' --include='*.c' |
        grep -v -e '^src/util/portable_math\.[ch]:' |
        while IFS= read -r hit; do
          code=${hit#*:*:}
          code=${code%%//*}
          if grep -qE "$pattern" <<<"$code"; then echo "$hit"; fi
        done || true)
if [ -n "$found" ]; then
  echo "$found"
  echo "These call a math library's own transcendental functions; take them from util/portable_math.h." >&2
  exit 1
fi
echo "The core takes its transcendental functions from util/portable_math.h only."
