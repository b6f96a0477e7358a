#!/usr/bin/env bash
# Builds everything and runs all the tests: the normal build, the tests again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the Windows build's tests under Wine, and the
# page built for the browser and tested in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
export QUORRIN_SETUP_DONE=1

jobs=$(nproc)

# The portable math's header is what Debian's source package of SLEEF generates (exit 3: the
# source cannot be downloaded here, which is said and does not stop the tests).
status=0
./scripts/make-portable-math.sh --check || status=$?
if [ "$status" -eq 3 ]; then
  echo "scripts/make-portable-math.sh --check could not run: the header was not compared with Debian's SLEEF." >&2
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

# The normal build also checks the install and the Debian package made from it.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIN_GUI=ON -DQUORRIN_TESTS=ON -DQUORRIN_PACKAGE_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

# The sanitizer build leaves out the window (Qt's own allocations are not ours to check)
# and the benchmarks. At -O0 it must compute the values the first build computed: its tests
# that compare across systems compare with that build's.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORRIN_SANITIZE=ON -DQUORRIN_GUI=OFF -DQUORRIN_BENCH=OFF \
  -DQUORRIN_LINUX_BUILD="$PWD/build" >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs")

# The Windows programs, cross-built and tested under Wine (in a prefix inside build-windows). The
# same-bytes test compares the Windows outputs with the hashes the first build wrote above. No Wine
# process may outlive the tests: its server would hold the caller's output open.
windows_start=$(date +%s)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQUORRIN_LINUX_BUILD="$PWD/build" >/dev/null
cmake --build build-windows -j "$jobs"
status=0
(cd build-windows && ctest --output-on-failure -j "$jobs") || status=$?
for prefix in wineprefix wineprefix-window; do
  WINEPREFIX="$PWD/build-windows/$prefix" wineserver -k 2>/dev/null || true
done
if [ "$status" -ne 0 ]; then
  echo "The Windows tests failed (under Wine)." >&2
  exit "$status"
fi
echo "Windows phase: $(( $(date +%s) - windows_start )) s"

# The page: the core built as WebAssembly, the page put together (dist/), and tested in Debian's
# Chromium, headless, against the command line of the first build (the same bytes for every drawing).
web_start=$(date +%s)
./scripts/build-web.sh
(cd tests/web && QUORRIN_CLI="$PWD/../../build/src/cli/quorrin-cli" node --test)
echo "Web phase: $(( $(date +%s) - web_start )) s"

echo "All tests passed (normal, sanitizer, Windows and web builds)."
