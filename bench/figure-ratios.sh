#!/usr/bin/env bash
# The conversion's cost against the writing it ends in, on Linux, in one run for every quorrin-cli
# given (an old build and a new one): with the drawing of bench/part_figure_drawing.h (300,000
# entities, 50 part figures of 200 entities with arcs, 2,000 inserts at arbitrary rotations with
# equal scales; made by `jww_io_bench --make-figures`), hyperfine times
#   convert         quorrin-cli convert of the drawing into an empty folder
#   resave output   quorrin-cli resave of that conversion's own output
#   info            quorrin-cli info of the drawing (it plans the expansion: places every entity)
#   resave          quorrin-cli resave of the drawing
# It prints, per build, from the median times:
#   convert / resave output   (goal: at most 1.5)
#   info / resave             (goal: at most 0.5)
# and the processor time (user + system, mean) of each, steadier than the elapsed time on a
# machine that other work shares.
#
#   bench/figure-ratios.sh [--drawing FILE] [--runs N] CLI [CLI...]
#
# Without --drawing, the drawing is made with JWW_IO_BENCH (default build/bench/jww_io_bench).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
drawing=
runs=15
while [ $# -gt 0 ]; do
  case $1 in
    --drawing) drawing=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: bench/figure-ratios.sh [--drawing FILE] [--runs N] CLI [CLI...]" >&2
  exit 2
fi
for tool in hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# On the disk, not in a memory file system: the flush to the disk is part of every write.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorrin-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$drawing" ]; then
  maker=${JWW_IO_BENCH:-$root/build/bench/jww_io_bench}
  drawing=$work/figures.jww
  "$maker" --make-figures "$drawing"
fi
size=$(stat -c %s "$drawing")

commands=()
i=0
for cli in "$@"; do
  # The output each build writes, resaved as the measure of writing what the conversion wrote.
  mkdir -p "$work/output.$i"
  "$cli" convert --jobs 1 --dest "$work/output.$i" "$drawing" >/dev/null
  output=$work/output.$i/$(basename "$drawing")
  commands+=(-n "convert $i" "rm -rf '$work/dest' && mkdir '$work/dest' && '$cli' convert --jobs 1 --dest '$work/dest' '$drawing' >/dev/null"
             -n "resave output $i" "'$cli' resave '$output' '$work/out.jww'"
             -n "info $i" "'$cli' info '$drawing' >/dev/null"
             -n "resave $i" "'$cli' resave '$drawing' '$work/out.jww'")
  i=$((i + 1))
done
echo "drawing: $drawing, $size bytes; output $(stat -c %s "$work/output.0/$(basename "$drawing")") bytes; $runs runs each, after 2 warm-up runs"
hyperfine --style basic --warmup 2 --runs "$runs" --prepare "rm -f '$work/out.jww'" --export-json "$work/times.json" "${commands[@]}" >/dev/null 2>"$work/hyperfine.err" ||
  { cat "$work/hyperfine.err" >&2; exit 1; }

python3 - "$work" "$@" <<'EOF'
import json, sys
work, clis = sys.argv[1], sys.argv[2:]
runs = {r["command"]: r for r in json.load(open(f"{work}/times.json"))["results"]}
ms = lambda name: runs[name]["median"] * 1000
cpu = lambda name: (runs[name]["user"] + runs[name]["system"]) * 1000
spread = lambda name: f'{runs[name]["min"] * 1000:.0f}..{runs[name]["max"] * 1000:.0f}'
for i, cli in enumerate(clis):
    names = [f"convert {i}", f"resave output {i}", f"info {i}", f"resave {i}"]
    print(f"\n{cli}")
    for n in names:
        print(f"  {n[:-2]:14s} median {ms(n):5.0f} ms ({spread(n)}); processor time {cpu(n):5.0f} ms")
    convert, output, info, resave = (ms(n) for n in names)
    print(f"  convert / resave output:  {convert / output:.2f}  (goal <= 1.5); processor time {cpu(names[0]) / cpu(names[1]):.2f}")
    print(f"  info / resave:            {info / resave:.2f}  (goal <= 0.5); processor time {cpu(names[2]) / cpu(names[3]):.2f}")
EOF
