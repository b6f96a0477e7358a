# Sourced by the batch measurements: make_batch FOLDER fills FOLDER (made if missing) with the
# batch they time, 128 drawings of about 11 MB in all, as users convert them: 96 copies of the
# real drawings in the shared samples (each about 100 to 220 KB) and 32 of the small fixtures
# (the fuzz seeds and the bundled sample, 4 to 21 KB). The copies go to a temporary folder,
# never into the project. BATCH_SAMPLES names another folder of real drawings.
batch_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BATCH_SAMPLES=${BATCH_SAMPLES:-$batch_root/../shared/samples}
BATCH_SIZE=128

make_batch() {
  local folder=$1 real=() small=() i
  mkdir -p "$folder"
  # The real drawings: every .jww that begins with the signature (the samples hold one that does not).
  for f in "$BATCH_SAMPLES"/*.jww; do
    [ -f "$f" ] && [ "$(head -c 8 "$f")" = "JwwData." ] && real+=("$f")
  done
  if [ ${#real[@]} -eq 0 ]; then
    echo "make_batch: no drawings in $BATCH_SAMPLES (set BATCH_SAMPLES to a folder of real drawings)" >&2
    return 1
  fi
  small=("$batch_root"/fuzz/corpus/seed-*.jww "$batch_root"/samples/part-figures.jww)
  for ((i = 0; i < BATCH_SIZE; i++)); do
    local from
    if ((i % 4 == 3)); then from=${small[$(((i / 4) % ${#small[@]}))]}; else from=${real[$(((i - i / 4) % ${#real[@]}))]}; fi
    cp "$from" "$(printf '%s/d%03d-%s' "$folder" "$i" "$(basename "$from")")"
  done
}
