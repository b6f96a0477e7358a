#!/usr/bin/env bash
# Builds everything and runs all the tests: the normal build, then the tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs=$(nproc)

# The normal build also checks the install and the Debian package made from it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIN_GUI=ON -DQUORRIN_TESTS=ON -DQUORRIN_PACKAGE_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

# The sanitizer build leaves out the window (Qt's own allocations are not ours to check)
# and the benchmarks.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORRIN_SANITIZE=ON -DQUORRIN_GUI=OFF -DQUORRIN_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs")

echo "All tests passed (normal and sanitizer builds)."
