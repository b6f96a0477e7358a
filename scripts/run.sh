#!/usr/bin/env bash
# Builds quorrin-cli and converts drawings. Without arguments it converts the bundled sample
# drawing samples/part-figures.jww into ./out/ and says what it did; with arguments they are
# handed to "quorrin-cli convert" (for example: scripts/run.sh --dest source ~/drawings/*.jww).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target quorrin-cli >/dev/null
cli="$root/build/src/cli/quorrin-cli"

if [ $# -gt 0 ]; then
  exec "$cli" convert "$@"
fi

mkdir -p "$root/out"
echo "Converting the bundled sample drawing samples/part-figures.jww into out/:"
"$cli" convert --dest "$root/out" "$root/samples/part-figures.jww"
echo
echo "Before:"
"$cli" info "$root/samples/part-figures.jww"
echo
echo "After:"
"$cli" info "$root/out/part-figures.jww"
