#!/usr/bin/env bash
# Runs the same mosaics with two builds of tessarium-cli and compares every file they write, byte for byte:
# a speed change must not change a single result.
#
#   bench/compare_outputs.sh OLD_CLI NEW_CLI
#
# OLD_CLI is typically the build of the previous commit (git worktree + build), NEW_CLI this one.
set -euo pipefail
old="$(realpath "$1")"
new="$(realpath "$2")"
root="$(cd "$(dirname "$0")/.." && pwd)"
photos="$root/tests/data/photos"
tables="$root/data/ColourTables"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cases=(
  "default|$photos/astronaut.png"
  "wide-bricklink|$photos/astronaut.png --table $tables/BrickLink_Plates.xml --width 160 --xls --bmp"
  "wall|$photos/rocket.jpg --wall --yes --width 64 --xls"
  "flat-odd-multiplier|$photos/rocket.jpg --no-3d --multiplier 7 --width 90"
  "x-accuracy|$photos/astronaut.png --accuracy X --width 120 --multiplier 9"
  "duplo|$photos/rocket.jpg --table $tables/Duplo.xml --width 40"
  "ministeck|$photos/astronaut.png --table $tables/Ministeck.xml --seed 7 --width 64 --xls"
  "project|$photos/rocket.jpg --width 72 --save-project PROJECT"
  "large-bricklink|$photos/astronaut.png --table $tables/BrickLink_Plates.xml --width 520 --multiplier 6 --xls --save-project PROJECT"
  "psd-layers|$photos/chelsea.bmp --table $tables/BrickLink_Plates.xml --width 300 --psd PSD"
  "psd-ministeck|$photos/astronaut.png --table $tables/Ministeck.xml --seed 7 --width 64 --psd PSD"
)
status=0
for entry in "${cases[@]}"; do
  name="${entry%%|*}"
  args="${entry#*|}"
  for side in old new; do
    out="$work/$side/$name"
    mkdir -p "$out"
    cli="$old"; [ "$side" = new ] && cli="$new"
    args_here="${args//PROJECT/$out/project.tsm}"
    # shellcheck disable=SC2086
    (cd "$out" && "$cli" mosaic ${args_here//PSD/$out/layers.psd} --out "$out" >/dev/null 2>&1) || {
      echo "$name: the $side build failed"; status=1; }
  done
  if diff -rq "$work/old/$name" "$work/new/$name" >/dev/null; then
    echo "$name: identical ($(ls "$work/new/$name" | wc -l) files)"
  else
    echo "$name: DIFFERENT"; diff -rq "$work/old/$name" "$work/new/$name" || true; status=1
  fi
done
exit $status
