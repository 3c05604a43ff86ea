#!/bin/bash
# The combination outputs through tessarium-cli: a combination table derived from a folder of pair pictures
# (3 x 3 BrickLink colours of the shipped data), a mosaic with it, and its square and round plate workbooks,
# blueprint and wanted list, whose plate counts must each add up to W x H and agree per BrickLink colour. A
# picture whose colour ID is not a BrickLink colour makes the run fail without writing the workbooks.
# usage: combo_outputs_tests.sh path/to/tessarium-cli SOURCE_DIR
set -u
cli=$1
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export TESSARIUM_WORK_DIR="$tmp/work" TESSARIUM_DATA_DIR="$tmp/data"
py=/usr/bin/python3
colours="$src/data/BrickLink/Bricklink_Colours.xml"
cp "$src/tests/data/photos/astronaut.png" "$tmp/astronaut.png"

"$py" "$src/tests/cli/make_combo_pictures.py" "$tmp/pairs" "$colours" 1,5,7 || fail "making the pair pictures"
"$cli" table --derive "$tmp/pairs" --write "$tmp/pairs.xml" > /dev/null || fail "deriving the combination table"

# "Save Combo results" on the derived table sets its combo flag, so the wanted list and the blueprint list the
# plates as well.
if ! "$cli" mosaic "$tmp/astronaut.png" --table "$tmp/pairs.xml" --width 40 --out "$tmp/out" --combo-results \
        --wanted-list "$tmp/out/wanted.xml" --pdf --page-studs 24 > "$tmp/run.out" 2> "$tmp/run.err"; then
    fail "the combination run"; cat "$tmp/run.err"
fi
"$py" "$src/tests/cli/check_combo_outputs.py" 40 40 "$tmp/out/astronaut_Combo_Square.xls" \
    "$tmp/out/astronaut_Combo_Round.xls" "$tmp/out/astronaut.pdf" "$tmp/out/wanted.xml" || fail "combination outputs"

# A table that says it is a combination table gets them from the ordinary workbook option too.
sed 's|<combo>False</combo>|<combo>True</combo>|' "$tmp/pairs.xml" > "$tmp/flagged.xml"
if ! "$cli" mosaic "$tmp/astronaut.png" --table "$tmp/flagged.xml" --width 30 --height 20 --out "$tmp/flagged" --xls \
        --wanted-list "$tmp/flagged/wanted.xml" --pdf > "$tmp/flagged.out" 2> "$tmp/flagged.err"; then
    fail "the run with the flagged table"; cat "$tmp/flagged.err"
fi
"$py" "$src/tests/cli/check_combo_outputs.py" 30 20 "$tmp/flagged/astronaut_Combo_Square.xls" \
    "$tmp/flagged/astronaut_Combo_Round.xls" "$tmp/flagged/astronaut.pdf" "$tmp/flagged/wanted.xml" \
    || fail "combination outputs of the flagged table"

# A round colour ID that BrickLink does not know: text 340, no workbook.
cp -r "$tmp/pairs" "$tmp/broken"
mv "$tmp/broken/Blue+Blue_7+7_Combo.bmp" "$tmp/broken/Blue+Blue_7+99999_Combo.bmp"
"$cli" table --derive "$tmp/broken" --write "$tmp/broken.xml" > /dev/null || fail "deriving the broken table"
"$cli" mosaic "$tmp/astronaut.png" --table "$tmp/broken.xml" --width 40 --out "$tmp/broken_out" --combo-results \
    > /dev/null 2> "$tmp/broken.err"
[ $? -eq 1 ] || fail "a pair with an unknown colour ID did not fail the run"
grep -q "could not be matched to its Bricklink colors" "$tmp/broken.err" || fail "text 340 missing: $(cat "$tmp/broken.err")"
ls "$tmp/broken_out" | grep -q "_Combo_" && fail "a workbook was written for an unresolved table"

[ "$failures" -eq 0 ] && echo "combination outputs: all checks passed"
exit "$failures"
