#!/usr/bin/env bash
# Measures what the costliest crafted input of at most 1 MB (fuzz/craft_worst.py) costs each reader: runs the
# replay_<harness> program of a normal build on it under /usr/bin/time -v and prints the elapsed time and the
# peak resident memory. The README's reliability notes hold the figures.
#   fuzz/measure_worst.sh [build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target replay_fuzz_picture replay_fuzz_dataset replay_fuzz_ini replay_fuzz_configuration \
    replay_fuzz_catalogue replay_fuzz_update_info >/dev/null
inputs="$(mktemp -d)"
trap 'rm -rf "$inputs"' EXIT
/usr/bin/python3 "$root/fuzz/craft_worst.py" "$inputs"

measure() {
    local harness="$1" input="$2"
    local report
    report="$( { /usr/bin/time -v "$build/bin/replay_$harness" "$inputs/$input" >/dev/null; } 2>&1 )" || true
    local elapsed rss
    elapsed="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<<"$report")"
    rss="$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$report")"
    printf '| %s | %s | %s KB | %s s | %s MB |\n' "$harness" "$input" "$(($(stat -c %s "$inputs/$input") / 1024))" \
        "$elapsed" "$((rss / 1024))"
}

echo "| reader | input | size | elapsed | peak RSS |"
echo "|---|---|---|---|---|"
for input in png_gray_14142.png png_gray_14142_interlaced.png jpeg_baseline_14142.jpg jpeg_progressive_14142.jpg \
    bmp_1bit.bmp; do
    measure fuzz_picture "$input"
done
measure fuzz_dataset table_dense.xml
measure fuzz_ini ini_keys.ini
measure fuzz_ini ini_sections.ini
measure fuzz_configuration ini_keys.ini
measure fuzz_catalogue catalogue.csv
measure fuzz_update_info update.ini
