#!/usr/bin/env bash
# Builds the Windows programs in Release (cross-built with MinGW-w64, each .exe linked statically,
# so that it runs with nothing beside it) and packs them with a short guide into
# dist/quorrin-windows-x64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake -S . -B build-windows-release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQUORRIN_TESTS=OFF >/dev/null
cmake --build build-windows-release -j "$(nproc)" --target quorrin-cli
x86_64-w64-mingw32-strip -o build-windows-release/quorrin-cli.exe build-windows-release/src/cli/quorrin-cli.exe

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/quorrin"
cp build-windows-release/quorrin-cli.exe "$stage/quorrin/"
# Windows' own line ends, so that Notepad shows the guide as written.
sed 's/$/\r/' packaging/windows/README-Windows.txt > "$stage/quorrin/README.txt"

mkdir -p dist
rm -f dist/quorrin-windows-x64.zip
(cd "$stage" && TZ=UTC zip -q -X -r "$OLDPWD/dist/quorrin-windows-x64.zip" quorrin)
echo "dist/quorrin-windows-x64.zip: $(du -h dist/quorrin-windows-x64.zip | cut -f1)"
