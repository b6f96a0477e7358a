#!/usr/bin/env bash
# How many system calls a Linux batch conversion makes per drawing, besides those that move the
# drawings' content, counted with strace. For each quorrin-cli given (an old build and a new one,
# in one run), it converts the batch of bench/batch-drawings.sh (128 drawings) and a batch of its
# first drawing alone, each into a fresh folder with --jobs 1, under `strace -f -c`; the
# difference divided by 127 is the cost of one drawing, without the program's start and end.
#
#   bench/syscalls-per-drawing.sh CLI [CLI...]
#
# Not counted: the calls that transfer content, read, write, pread64, pwrite64, readv, writev,
# preadv, pwritev, preadv2, pwritev2, copy_file_range, sendfile and splice. Every other call is
# counted, failed ones too (strace's "errors" column; they are listed apart).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/batch-drawings.sh"
if [ $# -eq 0 ]; then
  echo "usage: bench/syscalls-per-drawing.sh CLI [CLI...]" >&2
  exit 2
fi
command -v strace >/dev/null || { echo "strace is missing (scripts/setup.sh installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_batch "$work/batch"
# Named relative to the folder they are in, as a user in a shell names them.
cd "$work"
drawings=(batch/*.jww)
content='^(read|write|pread64|pwrite64|readv|writev|preadv|pwritev|preadv2|pwritev2|copy_file_range|sendfile|splice)$'

# counts CLI OUT FILE...: strace's table of a conversion of FILE... as "name calls errors" lines.
counts() {
  local cli=$1 out=$2
  shift 2
  rm -rf dest && mkdir dest
  strace -f -c -o "$work/strace.txt" "$cli" convert --jobs 1 --dest dest "$@" >/dev/null
  # Rows of the table: "% time  seconds  usecs/call  calls  [errors]  syscall".
  awk '$1 ~ /^[0-9.]+$/ && $4 ~ /^[0-9]+$/ && $NF != "total" { print $NF, $4, (NF == 6 ? $5 : 0) }' "$work/strace.txt" | sort > "$out"
}

per=$((${#drawings[@]} - 1))
echo "batch: ${#drawings[@]} drawings, $(du -sb batch | cut -f1) bytes, given by relative names; per drawing = (batch - first drawing alone) / $per"
for cli in "$@"; do
  cli=$(realpath "$cli")
  counts "$cli" "$work/all.txt" "${drawings[@]}"
  counts "$cli" "$work/one.txt" "${drawings[0]}"
  echo
  echo "$cli"
  join -a1 -e0 -o 0,1.2,1.3,2.2,2.3 "$work/all.txt" "$work/one.txt" |
    awk -v per="$per" -v content="$content" -v sorted="sort -k2,2 -nr" '
      { calls = ($2 - $4) / per; failed = ($3 - $5) / per
        if ($1 ~ content) { moved += calls; next }
        total += calls; totalFailed += failed
        if (calls >= 0.05) printf("  %-18s %6.2f per drawing%s\n", $1, calls, (failed >= 0.05 ? sprintf(" (%.2f failing)", failed) : "")) | sorted }
      END {
        close(sorted)
        printf "  content transfer (not counted): %.2f per drawing\n", moved
        printf "  SYSTEM CALLS PER DRAWING: %.1f (%.1f failing)\n", total, totalFailed }'
done
