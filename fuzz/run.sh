#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz and runs each for N seconds (default 60) on the
# seeds of make_seeds.sh (fuzz/seeds, or $FUZZ_SEEDS); new inputs that reach new code are kept in fuzz/corpus/<harness>. Stops at the first
# crash, leak, sanitizer report, timeout (10 s for one input) or input using more than 2 GB, leaving the input
# beside the corpus.
#   fuzz/run.sh [seconds] [harness...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DTESSARIUM_FUZZ=ON -DTESSARIUM_BUILD_UI=OFF \
    -DTESSARIUM_BUILD_TESTS=OFF -DTESSARIUM_BUILD_BENCH=OFF >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    harnesses=(fuzz_picture fuzz_dataset fuzz_ini fuzz_configuration fuzz_catalogue fuzz_update_info fuzz_zip
                fuzz_bricklink_files fuzz_bricklink_import)
fi
cmake --build "$build" --target "${harnesses[@]}"

seeds="${FUZZ_SEEDS:-$root/fuzz/seeds}"
[ -d "$seeds" ] || "$root/fuzz/make_seeds.sh" "$seeds"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for h in "${harnesses[@]}"; do
    corpus="$root/fuzz/corpus/$h"
    mkdir -p "$corpus" "$root/fuzz/findings"
    echo "fuzz: $h for $seconds s"
    log="$root/fuzz/findings/$h.log"
    set +e
    "$build/bin/$h" "$corpus" "$seeds/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$root/fuzz/findings/$h-" >"$log" 2>&1
    status=$?
    set -e
    grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==|SUMMARY)" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        echo "fuzz: $h stopped with status $status; the input is in fuzz/findings/, the output in $log" >&2
        exit "$status"
    fi
done
echo "fuzz: every harness ran $seconds s without a finding"
