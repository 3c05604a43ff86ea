#!/usr/bin/env bash
# Prints the README's performance table: every phase of a run for three sizes and two tables.
# usage: bench/perf_report.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
echo "| studs | table | pass M ms | pass H ms | pass X ms | fitting ms | rendering ms | peak MB |"
echo "|---|---|---|---|---|---|---|---|"
for size in 128 512 1296; do
  for table in builtin bricklink; do
    "$build/bin/bench_pipeline" "$size" "$table"
  done
done
