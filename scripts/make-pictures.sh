#!/usr/bin/env bash
# Remakes the bundled sample drawing and the pictures of the README from the sources:
# samples/part-figures.jww, docs/main-window.png, docs/main-window-windows.png (the Windows window
# as Wine draws it on a virtual display), docs/progress-window.png,
# docs/preview-before-after.png, docs/web-page.png (the page in headless Chromium),
# docs/part-figures-before.png, docs/part-figures-after.png and,
# when the shared real drawings are there, docs/real-sample-plan.png and
# docs/real-sample-before-after.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIN_GUI=ON >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target make_part_figures_sample quorrin quorrin-cli >/dev/null

sample="$root/samples/part-figures.jww"
"$root/build/samples/make_part_figures_sample" "$sample"

# The windows list a few drawings as a user would have them: copies of the sample.
export QT_QPA_PLATFORM=offscreen
listed="$(mktemp -d)/図面"
mkdir -p "$listed"
for name in 1F平面図 2F平面図 立面図 配置図 矩計図; do cp "$sample" "$listed/$name.jww"; done
"$root/build/src/gui/quorrin" --screenshot "$root/docs" "$listed"/1F平面図.jww "$listed"/2F平面図.jww "$listed"/立面図.jww \
  "$listed"/配置図.jww "$listed"/矩計図.jww

# The Windows window lists the same drawings from a folder of drive C: of a Wine prefix of its own.
cmake -S "$root" -B "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-windows" -j "$(nproc)" --target quorrin >/dev/null
prefix="$root/build-windows/wineprefix"
cmake -DWINEPREFIX="$prefix" -DDESKTOP="$root/build-windows/test-desktop" -DDOCUMENTS="$root/build-windows/test-documents" \
  -P "$root/cmake/wine-prefix.cmake"
mkdir -p "$prefix/drive_c/図面"
windowsListed=()
for name in 1F平面図 2F平面図 立面図 配置図 矩計図; do
  cp "$sample" "$prefix/drive_c/図面/$name.jww"
  windowsListed+=("C:\\図面\\$name.jww")
done
WINEPREFIX="$prefix" WINEDEBUG=-all xvfb-run -a -s "-screen 0 1280x1024x24" \
  wine "$root/build-windows/src/win32/quorrin.exe" --screenshot "Z:$root/docs/main-window-windows.png" "${windowsListed[@]}"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
rm -rf "$prefix/drive_c/図面"
# The page in the browser, as headless Chromium shows it, with the same drawings listed.
"$root/scripts/build-web.sh"
for name in 1F平面図 2F平面図 立面図 配置図 矩計図; do cp "$sample" "$listed/$name.jww"; done
node "$root/tests/web/page_picture.js" "$root/docs/web-page.png" "$listed"/1F平面図.jww "$listed"/2F平面図.jww \
  "$listed"/立面図.jww "$listed"/配置図.jww "$listed"/矩計図.jww
rm -rf "$(dirname "$listed")"

cli="$root/build/src/cli/quorrin-cli"
"$cli" render "$sample" "$root/docs/part-figures-before.png"
"$cli" render --expand "$sample" "$root/docs/part-figures-after.png"
plan="$root/../shared/samples/v600-plan-with-solids.jww"
if [ -f "$plan" ]; then
  "$cli" render "$plan" "$root/docs/real-sample-plan.png"
  # The window's preview of the real drawing before and after its conversion.
  shots="$(mktemp -d)"
  "$root/build/src/gui/quorrin" --screenshot "$shots" "$plan"
  cp "$shots/preview-before-after.png" "$root/docs/real-sample-before-after.png"
  rm -rf "$shots"
fi
echo "Remade samples/part-figures.jww and the pictures in docs/."
