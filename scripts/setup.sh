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
  fonts-ipafont-gothic
  appstream desktop-file-utils dpkg-dev help2man libglib2.0-bin librsvg2-bin man-db shared-mime-info
  # The Windows programs: cross-built with MinGW-w64 (the posix thread model), tested under Wine.
  g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/setup.sh: installing packages needs root (apt-get)." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
