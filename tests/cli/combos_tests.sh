#!/bin/bash
# The combos action of tessarium-cli as a user runs it on the shipped BrickLink data: pictures of every pair of
# square and round 1 x 1 plates in FOLDER/NAME, the combo table in the colour tables folder, the summary on
# stdout; the table reads back; wrong or impossible requests are refused.
# usage: combos_tests.sh path/to/tessarium-cli SOURCE_DIR
. "$(dirname "$0")/common.sh" combos-tests "$@"
settings="$root/data/BrickLink"

# White, Black and Trans-Clear (a see-through round plate): 3 x 3 pairs, new average prices.
"$cli" bricklink combos --settings "$settings" --colours "1,Black,12" --price-kind new-avg --out "$work/pics" \
    --name Three > "$work/three.out" 2> "$work/three.err" || { fail "combos"; cat "$work/three.err"; }
count=$(ls "$work/pics/Three" 2>/dev/null | grep -c '_Combo\.bmp$')
[ "$count" -eq 9 ] || fail "9 pictures expected, found $count"
for name in "White+Black_1+11_Combo.bmp" "Black+Trans-Clear_11+12_Combo.bmp" "Trans-Clear+White_12+1_Combo.bmp"; do
    [ -f "$work/pics/Three/$name" ] || fail "no picture $name"
done
grep -q "^9 pairs, " "$work/three.out" || fail "summary: $(cat "$work/three.out")"
grep -q "per stud" "$work/three.out" || fail "no cost per stud: $(cat "$work/three.out")"
grep -q "^table: $work/datadir/ColourTables/Three.xml$" "$work/three.out" || fail "table path: $(cat "$work/three.out")"
grep -q "New table successfully created" "$work/three.err" || fail "no closing message"
table="$work/datadir/ColourTables/Three.xml"
[ -f "$table" ] || fail "no table file"
[ "$(grep -c '<file>.*_Combo\.bmp</file>' "$table")" -eq 9 ] || fail "the table does not name the 9 pictures"
grep -q '<combo>True</combo>' "$table" || fail "the table is not marked as combo table"
grep -q '<stone ID="3024">' "$table" || fail "the stone kind is not the square plate"
"$cli" table "$table" > "$work/table.list" 2>&1 || fail "the combo table does not read back: $(cat "$work/table.list")"

# The mosaic runs with the combo table and draws it from the pair pictures.
cp "$root/tests/data/photos/$(ls "$root/tests/data/photos" | grep -m1 '\.jpg$')" "$work/photo.jpg"
"$cli" mosaic "$work/photo.jpg" --table "$table" --width 24 --use-pictures --out "$work/mosaic" > "$work/mosaic.out" \
    2>&1 || fail "mosaic with the combo table: $(cat "$work/mosaic.out")"
ls "$work/mosaic" 2>/dev/null | grep -q '_result\.' || fail "no mosaic result"

# The summary is printed once; a relative --out is stored as an absolute picture folder; without --settings on
# a fresh installation the shipped data is used.
[ "$(cat "$work/three.out" "$work/three.err" | grep -c "pairs, ")" -eq 1 ] \
    || fail "the summary is not printed once: $(cat "$work/three.out" "$work/three.err")"
mkdir -p "$work/here"
(cd "$work/here" && "$cli" bricklink combos --settings "$settings" --colours "1,Black" --out pics --name Rel \
    > /dev/null 2> "$work/rel.err") || fail "combos with a relative folder: $(cat "$work/rel.err")"
grep -q "<folder>$work/here/pics/Rel</folder>" "$work/datadir/ColourTables/Rel.xml" \
    || fail "the combo table's folder: $(grep -o '<folder>[^<]*</folder>' "$work/datadir/ColourTables/Rel.xml")"
rm -rf "$work/datadir"
"$cli" bricklink combos --colours 1 --out "$work/fresh" --name Fresh > /dev/null 2> "$work/fresh.err" \
    || fail "combos on a fresh installation: $(cat "$work/fresh.err")"

# Refused: a missing name (usage, 2); an unknown colour; colours with no round plate listed (1).
"$cli" bricklink combos --settings "$settings" --colours 1 --out "$work/pics" 2> /dev/null
[ $? -eq 2 ] || fail "a missing --name was not a usage error"
"$cli" bricklink combos --settings "$settings" --colours "No Such Colour" --out "$work/pics" --name X 2> /dev/null
[ $? -eq 1 ] || fail "an unknown colour was not refused"
"$cli" bricklink combos --settings "$settings" --colours 1 --out "$work/pics" --name "a/b" 2> "$work/slash.err"
[ $? -eq 1 ] || fail "a name with a slash was not refused"
grep -q "cannot name a table" "$work/slash.err" || fail "the refusal does not say why: $(cat "$work/slash.err")"
[ ! -e "$work/pics/a" ] || fail "a refused name made a folder"

finish "combos command-line"
