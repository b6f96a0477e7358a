#!/usr/bin/env bash
# Builds the Windows programs in Release (cross-built with MinGW-w64, each .exe linked statically,
# so that it runs with nothing beside it) and packs them with the user's guide in Japanese into
# dist/quorrin-windows-x64.zip: quorrin\quorrin.exe (the window), quorrin\quorrin-cli.exe and
# quorrin\使い方.txt. Unzipped anywhere, they run as they are; there is no installer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake -S . -B build-windows-release -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
  -DQUORRIN_TESTS=OFF >/dev/null
cmake --build build-windows-release -j "$(nproc)" --target quorrin quorrin-cli

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/quorrin"
# The commit's time stands for every time stamp (the programs' headers, the zip's entries), so that
# a build of a commit gives the same bytes.
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)
SOURCE_DATE_EPOCH=$stamp x86_64-w64-mingw32-strip -o "$stage/quorrin/quorrin.exe" build-windows-release/src/win32/quorrin.exe
SOURCE_DATE_EPOCH=$stamp x86_64-w64-mingw32-strip -o "$stage/quorrin/quorrin-cli.exe" build-windows-release/src/cli/quorrin-cli.exe
# A byte order mark and Windows' own line ends, so that Notepad shows the guide as written.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' packaging/windows/使い方.txt; } > "$stage/quorrin/使い方.txt"

mkdir -p dist
rm -f dist/quorrin-windows-x64.zip
# Written by Python's zipfile, which marks names outside ASCII as UTF-8 (as Explorer reads them).
python3 - "$stage" dist/quorrin-windows-x64.zip "$stamp" <<'PY'
import os, sys, time, zipfile
stage, target, stamp = sys.argv[1], sys.argv[2], int(sys.argv[3])
date = time.gmtime(stamp)[:6]
with zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name in ["quorrin.exe", "quorrin-cli.exe", "使い方.txt"]:
        info = zipfile.ZipInfo("quorrin/" + name, date)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(os.path.join(stage, "quorrin", name), "rb") as f:
            z.writestr(info, f.read())
PY
echo "dist/quorrin-windows-x64.zip: $(du -h dist/quorrin-windows-x64.zip | cut -f1)"
