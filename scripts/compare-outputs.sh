#!/usr/bin/env bash
# Runs two builds of quorrin-cli side by side over the same drawings and says whether every file
# they write is byte for byte the same: convert (into a fresh folder), expand and resave. For a
# change that must not change a written byte (a restructuring of the code), run it with the
# quorrin-cli built before the change and the one built after.
#
#   scripts/compare-outputs.sh OLD_CLI NEW_CLI [DRAWING...]
#
# Without drawings it takes the bundled sample, the fuzz corpus and the shared samples.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
old=$1
new=$2
shift 2
if [ $# -eq 0 ]; then
  set -- "$root"/samples/*.jww "$root"/fuzz/corpus/*
  for f in "$root"/../shared/samples/*.jww; do [ -f "$f" ] && set -- "$@" "$f"; done
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compared=0
differ=0
for drawing in "$@"; do
  name=$(basename "$drawing")
  for cli in old new; do
    exe=$old
    [ "$cli" = new ] && exe=$new
    mkdir -p "$work/$cli/in" "$work/$cli/convert"
    cp "$drawing" "$work/$cli/in/d.jww"
    "$exe" convert --jobs 1 --dest "$work/$cli/convert" "$work/$cli/in/d.jww" >/dev/null 2>&1 || true
    "$exe" expand "$work/$cli/in/d.jww" "$work/$cli/expand.jww" >/dev/null 2>&1 || true
    "$exe" resave "$work/$cli/in/d.jww" "$work/$cli/resave.jww" >/dev/null 2>&1 || true
  done
  for out in convert/d.jww expand.jww resave.jww; do
    a="$work/old/$out"
    b="$work/new/$out"
    if [ -f "$a" ] || [ -f "$b" ]; then
      compared=$((compared + 1))
      if ! cmp -s "$a" "$b" 2>/dev/null; then
        echo "DIFFERENT: $name ($out)"
        differ=$((differ + 1))
      fi
    fi
  done
  rm -rf "$work/old" "$work/new"
done
echo "$# drawings, $compared outputs compared, $differ different"
[ "$differ" -eq 0 ]
