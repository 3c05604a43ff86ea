#!/bin/bash
# The combination outputs through tessarium-cli: a combination table derived from a folder of pair pictures
# (3 x 3 BrickLink colours of the shipped data), a mosaic with it, and its square and round plate workbooks,
# blueprint and wanted list, whose plate counts must each add up to W x H and agree per BrickLink colour. A
# picture whose colour ID is not a BrickLink colour makes the run fail without writing the workbooks.
# usage: combo_outputs_tests.sh path/to/tessarium-cli SOURCE_DIR
. "$(dirname "$0")/common.sh" combo-outputs-tests "$@"
py=/usr/bin/python3
colours="$root/data/BrickLink/Bricklink_Colours.xml"
cp "$root/tests/data/photos/astronaut.png" "$work/astronaut.png"

"$py" "$root/tests/cli/make_combo_pictures.py" "$work/pairs" "$colours" 1,5,7 || fail "making the pair pictures"
"$cli" table --derive "$work/pairs" --write "$work/pairs.xml" > /dev/null || fail "deriving the combination table"

# "Save Combo results" on the derived table sets its combo flag, so the wanted list and the blueprint list the
# plates as well.
if ! "$cli" mosaic "$work/astronaut.png" --table "$work/pairs.xml" --width 40 --out "$work/out" --combo-results \
        --wanted-list "$work/out/wanted.xml" --pdf --page-studs 24 > "$work/run.out" 2> "$work/run.err"; then
    fail "the combination run"; cat "$work/run.err"
fi
"$py" "$root/tests/cli/check_combo_outputs.py" 40 40 "$work/out/astronaut_Combo_Square.xls" \
    "$work/out/astronaut_Combo_Round.xls" "$work/out/astronaut.pdf" "$work/out/wanted.xml" || fail "combination outputs"

# A table that says it is a combination table gets them from the ordinary workbook option too.
sed 's|<combo>False</combo>|<combo>True</combo>|' "$work/pairs.xml" > "$work/flagged.xml"
if ! "$cli" mosaic "$work/astronaut.png" --table "$work/flagged.xml" --width 30 --height 20 --out "$work/flagged" --xls \
        --wanted-list "$work/flagged/wanted.xml" --pdf > "$work/flagged.out" 2> "$work/flagged.err"; then
    fail "the run with the flagged table"; cat "$work/flagged.err"
fi
"$py" "$root/tests/cli/check_combo_outputs.py" 30 20 "$work/flagged/astronaut_Combo_Square.xls" \
    "$work/flagged/astronaut_Combo_Round.xls" "$work/flagged/astronaut.pdf" "$work/flagged/wanted.xml" \
    || fail "combination outputs of the flagged table"

# A round colour ID that BrickLink does not know: text 340, no workbook.
cp -r "$work/pairs" "$work/broken"
mv "$work/broken/Blue+Blue_7+7_Combo.bmp" "$work/broken/Blue+Blue_7+99999_Combo.bmp"
"$cli" table --derive "$work/broken" --write "$work/broken.xml" > /dev/null || fail "deriving the broken table"
"$cli" mosaic "$work/astronaut.png" --table "$work/broken.xml" --width 40 --out "$work/broken_out" --combo-results \
    > /dev/null 2> "$work/broken.err"
[ $? -eq 1 ] || fail "a pair with an unknown colour ID did not fail the run"
grep -q "could not be matched to its Bricklink colors" "$work/broken.err" || fail "text 340 missing: $(cat "$work/broken.err")"
ls "$work/broken_out" | grep -q "_Combo_" && fail "a workbook was written for an unresolved table"

# A combination table priced by the new average, of four common colours: Very Light Bluish Gray and Very Light
# Gray as square plates give pictures of the same average colour with Orange or White on top (13 pairs of the
# common colours do so). Each keeps its own picture (and so its plates) when the table is read, so every output
# is made; the run, the workbooks and the wanted list count the same price kind with the same rounding, so
# their totals agree to the cent, whether the run names the table's price kind or prices the table under its
# own (the used average by default).
"$cli" bricklink combos --settings "$root/data/BrickLink" --colours "Very Light Bluish Gray,Very Light Gray,Orange,White" \
    --price-kind new-avg --out "$work/common" --name Common > "$work/common.out" 2>&1 ||
    fail "the combo table of common colours: $(cat "$work/common.out")"
for kind in new-avg default; do
    option=(--price-kind "$kind")
    [ "$kind" = default ] && option=()
    out="$work/common_$kind"
    if ! "$cli" mosaic "$work/astronaut.png" --table "$work/datadir/ColourTables/Common.xml" --width 24 --out "$out" \
            --combo-results --wanted-list "$out/wanted.xml" --pdf "${option[@]}" > "$out.out" 2> "$out.err"; then
        fail "the run with the common combo table ($kind): $(cat "$out.err")"
        continue
    fi
    "$py" "$root/tests/cli/check_combo_outputs.py" 24 24 "$out/astronaut_Combo_Square.xls" \
        "$out/astronaut_Combo_Round.xls" "$out/astronaut.pdf" "$out/wanted.xml" || fail "common combo outputs ($kind)"
    "$py" "$root/tests/cli/check_combo_totals.py" "$out/astronaut_Combo_Square.xls" "$out/wanted.xml" "$out.out" ||
        fail "common combo totals ($kind)"
done
"$cli" mosaic "$work/astronaut.png" --price-kind dearest > /dev/null 2>&1
[ $? -eq 2 ] || fail "an unknown --price-kind was not a usage error"

finish "combination output"
