#!/usr/bin/env bash
# Installs what building and testing Quorrin needs, from Debian's packages.
# Runs as root (as on a fresh machine or in CI); does nothing when everything is there.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  # Debian's SLEEF library, whose deterministic functions the portable math is compared with;
  # patch and xz-utils for scripts/make-portable-math.sh, which generates it from SLEEF's source.
  libsleef-dev patch xz-utils
  qt6-base-dev
  # The command line's option parser (headers only).
  libcli11-dev
  fonts-ipafont-gothic
  appstream desktop-file-utils dpkg-dev help2man libglib2.0-bin librsvg2-bin man-db shared-mime-info
  # The Windows programs: cross-built with MinGW-w64 (the posix thread model), tested under Wine.
  g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth python3
  # The page: the core built as WebAssembly with Emscripten, tested in headless Chromium.
  emscripten chromium
  # A disk that ignores letter case for the run's test on one (the kernel here has neither FAT,
  # exFAT nor case folding): an exFAT file system made in a file and mounted through FUSE.
  exfatprogs exfat-fuse
  # The measurements in bench/: system calls counted (strace), whole commands timed (hyperfine),
  # peak memory (GNU time), profiles (perf).
  strace hyperfine time linux-perf
)

# npm comes with some builds of Node; Debian's own Node has it as a package of its own.
command -v npm >/dev/null || packages+=(npm)
source "$(dirname "$0")/install-missing.sh"
install_missing scripts/setup.sh "${packages[@]}"

# The page's tests drive Chromium with puppeteer-core, at the versions of tests/web's lock file;
# no browser is downloaded (Debian's is used). Installed again only when the lock file changes.
cd "$(dirname "$0")/../tests/web"
lock=$(sha256sum package-lock.json | cut -d' ' -f1)
if [ "$(cat node_modules/.quorrin-lock 2>/dev/null)" != "$lock" ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
  echo "$lock" > node_modules/.quorrin-lock
fi
