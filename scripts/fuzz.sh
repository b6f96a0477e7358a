#!/usr/bin/env bash
# Runs the conversion's fuzz target (fuzz/conversion_fuzz_target.cpp) under libFuzzer with
# AddressSanitizer and UndefinedBehaviorSanitizer for MINUTES minutes (default 10).
#
#   scripts/fuzz.sh [MINUTES]        FUZZ_JOBS=N runs N jobs at once (default 1)
#
# Builds with clang 14 into build-fuzz/ (installing clang-14 and libclang-rt-14-dev with apt-get
# when missing, as root), seeds from fuzz/corpus (left as it is), keeps the inputs it finds in
# build-fuzz/work-corpus and writes crashes, hangs and leaks to build-fuzz/crashes/. A crash ends
# the run (with one job); replay one with build-fuzz/fuzz/quorrin_fuzz FILE.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-10}
jobs=${FUZZ_JOBS:-1}
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [MINUTES]" >&2
  exit 2
fi

./scripts/setup.sh
source scripts/install-missing.sh
install_missing scripts/fuzz.sh clang-14 libclang-rt-14-dev

build=$PWD/build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORRIN_FUZZ=ON \
  -DQUORRIN_GUI=OFF -DQUORRIN_TESTS=OFF -DQUORRIN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target quorrin_fuzz

work=$build/work-corpus
crashes=$build/crashes
mkdir -p "$work" "$crashes"
log=$build/fuzz.log
before=$(find "$work" -type f | wc -l)
find "$crashes" -type f | sort >"$build/crashes-before.txt"
crashesBefore=$(wc -l <"$build/crashes-before.txt")

args=(-max_total_time=$((minutes * 60)) -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
      -artifact_prefix="$crashes/" "$work" "$PWD/fuzz/corpus")
if [ "$jobs" -gt 1 ]; then
  args=(-jobs="$jobs" -workers="$jobs" "${args[@]}")
fi
echo "Fuzzing for $minutes minutes with $jobs job(s); log: $log"
status=0
(cd "$build" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/quorrin_fuzz" "${args[@]}") >"$log" 2>&1 || status=$?
if [ "$jobs" -gt 1 ]; then cat "$build"/fuzz-*.log >>"$log" 2>/dev/null || true; fi

# What the run did, from libFuzzer's own lines.
executions=$(grep -h '^stat::number_of_executed_units' "$log" | awk '{s += $2} END {print s + 0}')
last=$(grep -hE '^#[0-9]+' "$log" | tail -n 1 || true)
cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
after=$(find "$work" -type f | wc -l)
crashesAfter=$(find "$crashes" -type f | wc -l)
echo "Executions: $executions"
echo "Coverage at the end: cov ${cov:-?} ft ${ft:-?} (last status line: ${last:-none})"
echo "Work corpus: $before inputs before, $after after ($((after - before)) new), in $work"
echo "Crashes, hangs and leaks found in this run: $((crashesAfter - crashesBefore)) (in $crashes)"
if [ "$crashesAfter" -gt "$crashesBefore" ]; then
  find "$crashes" -type f | sort | comm -13 "$build/crashes-before.txt" - | head -n 20
  grep -hE 'ERROR: |conversion property broken|SUMMARY: ' "$log" | head -n 20 || true
fi
exit "$status"
