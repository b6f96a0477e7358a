#!/usr/bin/env bash
# The reader's cost against a copy, on Linux, in one run for every quorrin-cli given (an old
# build and a new one): with the large drawing of the I/O benchmark (300,000 entities, made by
# `jww_io_bench --make`), hyperfine times
#   copy    cp of the drawing and sync of the copy (a durable copy: its bytes on the disk)
#   resave  quorrin-cli resave of the drawing (read, write to a temporary file, flush, replace)
#   info    quorrin-cli info of the drawing (read only)
# and GNU time takes the peak memory of a resave. It prints, per build, from the median times:
#   resave / copy   (goal: at most 1.5)
#   info / resave   (goal: at most 0.5)
#   peak memory of a resave / file size   (goal: at most 1.5)
# and the processor time (user + system, mean) of each command, steadier than the elapsed time on
# a machine that other work shares (the copy's is no measure of it: it mostly waits for the disk).
#
#   bench/reader-ratios.sh [--drawing FILE] [--runs N] CLI [CLI...]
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
  echo "usage: bench/reader-ratios.sh [--drawing FILE] [--runs N] CLI [CLI...]" >&2
  exit 2
fi
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

# On the disk, not in a memory file system: the flush to the disk is part of what is compared.
work=$(mktemp -d "${TMPDIR:-/tmp}/quorrin-ratios.XXXXXX")
trap 'rm -rf "$work"' EXIT
if [ -z "$drawing" ]; then
  maker=${JWW_IO_BENCH:-$root/build/bench/jww_io_bench}
  drawing=$work/large.jww
  "$maker" --make "$drawing" 300000
fi
size=$(stat -c %s "$drawing")
echo "drawing: $drawing, $size bytes; $runs runs each, after 2 warm-up runs"

commands=(-n copy "cp '$drawing' '$work/out.jww' && sync '$work/out.jww'")
i=0
for cli in "$@"; do
  commands+=(-n "resave $i" "'$cli' resave '$drawing' '$work/out.jww'" -n "info $i" "'$cli' info '$drawing'")
  i=$((i + 1))
done
hyperfine --style basic --warmup 2 --runs "$runs" --prepare "rm -f '$work/out.jww'" --export-json "$work/times.json" "${commands[@]}" >/dev/null 2>"$work/hyperfine.err" ||
  { cat "$work/hyperfine.err" >&2; exit 1; }

i=0
for cli in "$@"; do
  rm -f "$work/out.jww"
  /usr/bin/time -f %M -o "$work/rss.$i" "$cli" resave "$drawing" "$work/out.jww"
  i=$((i + 1))
done

python3 - "$work" "$size" "$@" <<'EOF'
import json, sys
work, size, clis = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
runs = {r["command"]: r for r in json.load(open(f"{work}/times.json"))["results"]}
ms = lambda name: runs[name]["median"] * 1000
cpu = lambda name: (runs[name]["user"] + runs[name]["system"]) * 1000
spread = lambda name: f'{runs[name]["min"] * 1000:.0f}..{runs[name]["max"] * 1000:.0f}'
print(f'copy (cp + sync): median {ms("copy"):.0f} ms ({spread("copy")}); processor time {cpu("copy"):.0f} ms')
for i, cli in enumerate(clis):
    resave, info = ms(f"resave {i}"), ms(f"info {i}")
    peak = int(open(f"{work}/rss.{i}").read().split()[-1]) * 1024
    print(f"\n{cli}")
    print(f'  resave: median {resave:.0f} ms ({spread(f"resave {i}")}); info: median {info:.0f} ms ({spread(f"info {i}")})')
    print(f"  resave / copy:  {resave / ms('copy'):.2f}  (goal <= 1.5)")
    print(f"  info / resave:  {info / resave:.2f}  (goal <= 0.5)")
    print(f'  processor time: resave {cpu(f"resave {i}"):.0f} ms, info {cpu(f"info {i}"):.0f} ms, info / resave {cpu(f"info {i}") / cpu(f"resave {i}"):.2f}')
    print(f"  peak memory of a resave / file size:  {peak / 2**20:.1f} MiB / {size / 2**20:.1f} MiB = {peak / size:.2f}  (goal <= 1.5)")
EOF
