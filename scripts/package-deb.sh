#!/usr/bin/env bash
# Builds the Debian package: a Release build of the two programs and their manual pages in its own
# folder (build-deb/), packed by CPack into dist/quorrin_VERSION_ARCH.deb, then checked as the
# tests check it (tests/package/check-install.sh) before it is called done.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

build="$root/build-deb"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORRIN_GUI=ON -DQUORRIN_TESTS=OFF -DQUORRIN_BENCH=OFF \
  -DQUORRIN_MAN_PAGES=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
packages=("$build"/cpack/*.deb)
if [ ${#packages[@]} -ne 1 ] || [ ! -f "${packages[0]}" ]; then
  echo "scripts/package-deb.sh: CPack did not make one package: ${packages[*]}" >&2
  exit 1
fi
deb="${packages[0]}"
# The version the build was configured with (the project's), which the package must carry.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")

bash "$root/tests/package/check-install.sh" --deb "$deb" --version "$version" --sample "$root/samples/part-figures.jww"

mkdir -p "$root/dist"
cp "$deb" "$root/dist/"
echo "Package: dist/$(basename "$deb")"
echo "Install it with: sudo apt install ./dist/$(basename "$deb")"
