#!/usr/bin/env bash
# The Windows batch against its anchor and against the Linux batch, timed by hyperfine in one run:
# the batch of bench/batch-drawings.sh (128 drawings, about 11 MB) converted by quorrin-cli.exe
# under Wine, copied durably by the anchor durable_copy.exe under Wine (bench/durable_copy.cpp,
# built by the Windows build), and converted by the Linux quorrin-cli. Each run writes into an
# empty folder, with --jobs 1 (the anchor copies one file after another). It prints, from the
# median times, per pair of builds (an old pair and a new one, say):
#   Windows batch / anchor       (goal: at most 1.5)
#   Windows batch / Linux batch  (goal: at most 2)
# and the time Wine takes to start and end a program (the anchor given no files), which both
# Windows figures hold.
#
#   bench/windows-batch.sh [--runs N] ANCHOR.exe WINDOWS_CLI.exe LINUX_CLI [WINDOWS_CLI.exe LINUX_CLI]...
#
# WINEPREFIX defaults to build-windows/wineprefix, the tests' prefix; one wineserver serves every
# run and is ended at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/batch-drawings.sh"
runs=10
if [ "${1:-}" = --runs ]; then
  runs=$2
  shift 2
fi
if [ $# -lt 3 ] || [ $(($# % 2)) -ne 1 ]; then
  echo "usage: bench/windows-batch.sh [--runs N] ANCHOR.exe WINDOWS_CLI.exe LINUX_CLI [WINDOWS_CLI.exe LINUX_CLI]..." >&2
  exit 2
fi
for tool in hyperfine wine wineserver python3; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
programs=()
for p in "$@"; do programs+=("$(realpath "$p")"); done

export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$batch_root/build-windows/wineprefix}
work=$(mktemp -d "${TMPDIR:-/tmp}/quorrin-winbatch.XXXXXX")
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
make_batch "$work/batch"
cd "$work"
# The prefix made (the first time, some seconds) before anything is timed; then a server that
# outlives each program, so that no run pays for starting one. Its output goes nowhere, so that it
# holds no pipe of the caller open.
mkdir -p dest
wine "${programs[0]}" dest >/dev/null 2>&1 </dev/null
wineserver -k 2>/dev/null || true
wineserver -p >/dev/null 2>&1 </dev/null

anchor=${programs[0]}
commands=(-n start "wine '$anchor' dest" -n anchor "wine '$anchor' dest batch/*.jww")
pairs=0
for ((i = 1; i < ${#programs[@]}; i += 2)); do
  commands+=(-n "windows $pairs" "wine '${programs[i]}' convert --jobs 1 --dest dest batch/*.jww >/dev/null"
             -n "linux $pairs" "'${programs[i + 1]}' convert --jobs 1 --dest dest batch/*.jww >/dev/null")
  pairs=$((pairs + 1))
done
echo "batch: 128 drawings, $(du -sb batch | cut -f1) bytes; $runs runs each, after 2 warm-up runs; WINEPREFIX=$WINEPREFIX"
hyperfine --style basic --warmup 2 --runs "$runs" --prepare "rm -rf dest && mkdir dest" --export-json times.json "${commands[@]}" \
  >/dev/null 2>hyperfine.err || { cat hyperfine.err >&2; exit 1; }

python3 - times.json "${programs[@]}" <<'EOF'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
programs = sys.argv[2:]
ms = lambda name: runs[name]["median"] * 1000
spread = lambda name: f'{runs[name]["min"] * 1000:.0f}..{runs[name]["max"] * 1000:.0f}'
print(f'Wine start and end (anchor, no files): median {ms("start"):.0f} ms ({spread("start")})')
print(f'anchor {programs[0]}: median {ms("anchor"):.0f} ms ({spread("anchor")})')
for p in range((len(programs) - 1) // 2):
    win, lin = ms(f"windows {p}"), ms(f"linux {p}")
    print(f"\n{programs[1 + 2 * p]}: median {win:.0f} ms ({spread(f'windows {p}')})")
    print(f"{programs[2 + 2 * p]}: median {lin:.0f} ms ({spread(f'linux {p}')})")
    print(f"  Windows batch / anchor:       {win / ms('anchor'):.2f}  (goal <= 1.5); without Wine's start and end: "
          f"{(win - ms('start')) / (ms('anchor') - ms('start')):.2f}")
    print(f"  Windows batch / Linux batch:  {win / lin:.2f}  (goal <= 2)")
EOF
