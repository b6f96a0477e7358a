#!/usr/bin/env bash
# Builds Quorrin for the browser: the core as WebAssembly with Debian's Emscripten (in build-web/),
# then the page in dist/quorrin-web/ (index.html with its style, script and worker, its manifest,
# icons and service worker, for any static web server) and the same page as one self-contained
# file, dist/quorrin-web.html (to open from disk). The icons are drawn with rsvg-convert.
set -euo pipefail
cd "$(dirname "$0")/.."
# scripts/test.sh has run it already.
if [ "${QUORRIN_SETUP_DONE:-}" != 1 ]; then
  ./scripts/setup.sh
fi

# Debian's Emscripten finds its JavaScript helpers (acorn) among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build build-web --target quorrin-core -j "$(nproc)"
version=$(sed -n 's/^project(Quorrin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
python3 src/web/assemble_page.py --core build-web/src/web/quorrin-core.js --page src/web/page \
  --icon data/icons/quorrin.svg --sample samples/part-figures.jww --version "$version" --out dist
