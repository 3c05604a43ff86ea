#!/bin/bash
# The BrickLink actions of tessarium-cli as a user runs them: import the catalogue download, read the files back,
# build a table, make a mosaic with a wanted list and check that list against BrickLink's upload rules; and the
# shipped data must be what the importer makes of the shipped download files.
# usage: bricklink_tests.sh path/to/tessarium-cli SOURCE_DIR
. "$(dirname "$0")/common.sh" bricklink-tests "$@"
dl=$root/tests/data/bricklink/download

# Import the real download files into the four data files.
if ! "$cli" bricklink import --colours "$dl/colors.xml" --categories "$dl/categories.xml" \
        --parts "$dl/Parts_excerpt.txt" --parts "$dl/Parts_supplement.txt" --codes "$dl/codes.txt" \
        --prices "$dl/prices_sample.csv" --out "$work/settings" > "$work/import.out" 2> "$work/import.err"; then
    fail "import"; cat "$work/import.err"
fi
grep -q "212 colours" "$work/import.out" || fail "import did not report 212 colours: $(cat "$work/import.out")"
grep -q "sample prices, not market data" "$work/import.out" || fail "import did not call the prices samples"
"$cli" bricklink show --settings "$work/settings" > "$work/show.out" || fail "show"
grep -q "4922 part-colour pairs, 212 colours" "$work/show.out" || fail "show: $(cat "$work/show.out")"

# An import that finds no parts (a typing error in --only, a parts list with only its header) is refused and
# leaves the files as they were.
printf 'Category ID\tCategory Name\tNumber\tName\n' > "$work/header-only.txt"
cp -r "$work/settings" "$work/settings.before"
for case in "--only Plaet --parts $dl/Parts_excerpt.txt" "--parts $work/header-only.txt"; do
    # shellcheck disable=SC2086
    "$cli" bricklink import --colours "$dl/colors.xml" --codes "$dl/codes.txt" $case --out "$work/settings" \
        > /dev/null 2> "$work/empty.err"
    status=$?
    [ "$status" -eq 1 ] || fail "an import without parts ($case) ended with $status"
    grep -q "No parts were found" "$work/empty.err" || fail "an import without parts ($case): $(cat "$work/empty.err")"
    diff -r "$work/settings.before" "$work/settings" > /dev/null || fail "an import without parts ($case) changed the files"
done

# An output folder that cannot be made or written is named in words, not as a raw system error.
touch "$work/plain-file"
outs=("$work/plain-file/settings")
if [ "$(id -u)" -ne 0 ]; then mkdir "$work/read-only" && chmod 555 "$work/read-only" && outs+=("$work/read-only"); fi
for out in "${outs[@]}"; do
    "$cli" bricklink import --from "$dl" --parts "$dl/Parts_supplement.txt" --out "$out" > /dev/null 2> "$work/ro.err"
    status=$?
    [ "$status" -eq 1 ] || fail "an unusable --out $out ended with $status"
    grep -q "folder \"$out\"" "$work/ro.err" && ! grep -q "filesystem error" "$work/ro.err" \
        || fail "an unusable --out $out: $(cat "$work/ro.err")"
done

# What a killed install left in the data folder's Settings is gone after the next start of the program.
mkdir -p "$TESSARIUM_DATA_DIR/Settings/.bricklink-update-Xy12Zw/files"
echo "<prices/>" > "$TESSARIUM_DATA_DIR/Settings/.bricklink-update-Xy12Zw/files/Bricklink_Prices.xml"
"$cli" bricklink show --settings "$work/settings" > /dev/null || fail "show after a killed install"
[ -e "$TESSARIUM_DATA_DIR/Settings/.bricklink-update-Xy12Zw" ] && fail "the folder of a killed install was left"

# A table of two colours and two plates, new prices.
"$cli" bricklink table --settings "$work/settings" --colours "Black,5" --parts 3024,3023 --price-kind new-avg \
    --out "$work/table.xml" > "$work/table.out" || fail "table"
grep -q "^2 colours, 2 stone kinds" "$work/table.out" || fail "table: $(cat "$work/table.out")"
"$cli" table "$work/table.xml" > "$work/table.list" || fail "the built table does not read back"
# Wrong command lines are refused with exit code 2.
"$cli" bricklink table --settings "$work/settings" --colours common --parts 3024 --price-kind cheapest \
    --out "$work/x.xml" 2> /dev/null; [ $? -eq 2 ] || fail "an unknown price kind was not a usage error"
"$cli" bricklink import --bogus x 2> /dev/null; [ $? -eq 2 ] || fail "an unknown option was not a usage error"
"$cli" bricklink table --settings "$work/settings" --colours "No Such Colour" --parts 3024 --out "$work/x.xml" \
    2> /dev/null; [ $? -eq 1 ] || fail "an unknown colour was not refused"

# The shipped data is what the importer makes of the shipped download files.
"$cli" bricklink import --colours "$dl/colors.xml" --categories "$dl/categories.xml" \
    --parts "$dl/Parts_excerpt.txt" --parts "$dl/Parts_supplement.txt" --codes "$dl/codes.txt" \
    --prices "$dl/prices_sample.csv" --only Plate,Brick,Tile,Duplo --out "$work/shipped" > /dev/null 2>&1 \
    || fail "import of the shipped categories"
for f in Bricklink_Catalogue.xml Bricklink_Parts.xml Bricklink_Colours.xml Bricklink_Prices.xml; do
    cmp -s "$work/shipped/$f" "$root/data/BrickLink/$f" || fail "data/BrickLink/$f is not what the importer makes"
done
"$cli" bricklink table --settings "$work/shipped" --colours common --parts 3024,3023,3022,3020 \
    --price-kind used-avg --unity 100 --out "$work/plates.xml" > /dev/null || fail "plate table"
cmp -s "$work/plates.xml" "$root/data/ColourTables/BrickLink_Plates.xml" \
    || fail "data/ColourTables/BrickLink_Plates.xml is not what the table builder makes"

# What the table reader would refuse is never written: a part listed with a size of 0 x 0 (2458) is left out
# and named, and a price whose cost does not fit the integer cost leaves its entry out and is named.
"$cli" bricklink table --settings "$work/shipped" --colours Black,White --parts 3024,2458 \
    --out "$work/pin.xml" > "$work/pin.out" 2> "$work/pin.err" || fail "table with part 2458: $(cat "$work/pin.err")"
grep -q "part 2458 was left out" "$work/pin.err" || fail "part 2458 was not named: $(cat "$work/pin.err")"
grep -q '<stone ID="2458"' "$work/pin.xml" && fail "part 2458 became a stone kind"
"$cli" table "$work/pin.xml" > /dev/null 2>&1 || fail "the table with part 2458 does not read back"
mkdir -p "$work/dear"
cp "$work/shipped/"*.xml "$work/dear/"
/usr/bin/python3 - "$work/dear/Bricklink_Prices.xml" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding='utf-8').read()
record = re.compile(r'(<price id="3024">\s*<color>11</color>.*?<usedavg>)[^<]*(</usedavg>)', re.S)
text, count = record.subn(r'\g<1>25000000\g<2>', text, count=1)
text, count2 = re.compile(r'(<price id="3024">\s*<color>1</color>.*?<usedavg>)[^<]*(</usedavg>)', re.S).subn(
    r'\g<1>1e300\g<2>', text, count=1)
assert count == 1 and count2 == 1
open(path, 'w', encoding='utf-8').write(text)
PY
"$cli" bricklink table --settings "$work/dear" --colours Black,White,5 --parts 3024 --out "$work/dear.xml" \
    > /dev/null 2> "$work/dear.err" || fail "table with dear prices: $(cat "$work/dear.err")"
grep -q "3024 in Black was left out: its price 25000000" "$work/dear.err" || fail "the dear price: $(cat "$work/dear.err")"
grep -q "3024 in White was left out: its price 1e300" "$work/dear.err" || fail "the 1e300 price: $(cat "$work/dear.err")"
grep -q '<cost>-' "$work/dear.xml" && fail "a negative cost was written"
"$cli" table "$work/dear.xml" > /dev/null 2>&1 || fail "the table with dear prices does not read back"

# A fresh installation (no data folder yet): every reading action takes the shipped data, as the wanted list does.
rm -rf "$work/datadir"
"$cli" bricklink show > "$work/fresh.out" 2> "$work/fresh.err" || fail "show on a fresh installation: $(cat "$work/fresh.err")"
grep -q "212 colours" "$work/fresh.out" || fail "show on a fresh installation: $(cat "$work/fresh.out")"
grep -q "shipped with the program" "$work/fresh.err" || fail "show did not say it used the shipped data"
"$cli" bricklink table --colours Black --parts 3024 --out "$work/fresh.xml" > /dev/null 2>&1 \
    || fail "table on a fresh installation"
"$cli" mosaic --width 16 --out "$work/freshmosaic" --wanted-list "$work/freshmosaic/wanted.xml" \
    > /dev/null 2> "$work/freshmosaic.err" || fail "mosaic --wanted-list on a fresh installation"
grep -q "shipped with the program" "$work/freshmosaic.err" || fail "mosaic did not say it used the shipped data"
# Once the data folder's Settings holds the files, every action reads them there, the wanted list too: a
# damaged colour list in Settings is named.
mkdir -p "$work/datadir/Settings"
cp "$root"/data/BrickLink/Bricklink_*.xml "$work/datadir/Settings/"
echo "<colours><broken" > "$work/datadir/Settings/Bricklink_Colours.xml"
for action in "bricklink show" "mosaic --width 16 --out $work/freshmosaic --wanted-list $work/freshmosaic/w2.xml"; do
    # shellcheck disable=SC2086
    "$cli" $action > /dev/null 2> "$work/settings.err" && fail "$action read past a damaged colour list"
    grep -q "Settings/Bricklink_Colours.xml" "$work/settings.err" || fail "$action: $(cat "$work/settings.err")"
done
rm -rf "$work/datadir"

# A table whose parts and colours are not BrickLink's makes no wanted list, and says what is not BrickLink's.
"$cli" mosaic --table "$root/data/ColourTables/Ministeck.xml" --width 16 --out "$work/mini" \
    --wanted-list "$work/mini/Bricklink_Wantedlist.xml" > "$work/mini.out" 2>&1 \
    && fail "a wanted list of a Ministeck table was written"
grep -q 'not in the BrickLink catalogue: "1x1"' "$work/mini.out" || fail "the refusal does not name 1x1: $(cat "$work/mini.out")"
[ -e "$work/mini/Bricklink_Wantedlist.xml" ] && fail "a refused wanted list was written"

# A relative library folder is stored as an absolute one, so the table works from any folder.
mkdir -p "$work/rel"
/usr/bin/python3 "$root/tests/cli/make_combo_pictures.py" "$work/rel/lib" "$root/data/BrickLink/Bricklink_Colours.xml" \
    1,11 > /dev/null 2>&1 \
    || fail "no library pictures for the relative folder"
(cd "$work/rel" && "$cli" table --derive lib --write derived.xml > /dev/null 2>&1) || fail "table --derive lib"
grep -q "<folder>$work/rel/lib</folder>" "$work/rel/derived.xml" \
    || fail "--derive stored $(grep -o '<folder>[^<]*</folder>' "$work/rel/derived.xml")"

# A real run with a wanted list, checked against the upload rules.
"$cli" mosaic --table "$root/data/ColourTables/BrickLink_Plates.xml" --width 32 --out "$work/out" \
    --bricklink "$work/settings" --wanted-list "$work/out/Bricklink_Wantedlist.xml" > "$work/mosaic.out" 2>&1 \
    || { fail "mosaic with a wanted list"; cat "$work/mosaic.out"; }
grep -q "sample prices, not market data" "$work/mosaic.out" || fail "the wanted list's prices were not called samples"
/usr/bin/python3 "$root/tests/outputs/check_wanted_list.py" "$work/out/Bricklink_Wantedlist.xml" \
    || fail "the wanted list breaks BrickLink's upload rules"
/usr/bin/python3 "$root/tests/outputs/check_wanted_list.py" --self-test || fail "the wanted-list checker passes broken lists"

# An archive with an entry that leaves its folder is refused and writes nothing.
mkdir -p "$work/evil/pack" "$work/evil/settings"
cp "$work/shipped/"*.xml "$work/evil/pack/"
(cd "$work/evil/pack" && /usr/bin/python3 - <<'PY'
import zipfile
with zipfile.ZipFile('../db.zip', 'w') as z:
    for name in ['Bricklink_Catalogue.xml', 'Bricklink_Parts.xml', 'Bricklink_Colours.xml', 'Bricklink_Prices.xml']:
        z.write(name)
    z.writestr('../evil', 'x')
PY
)
"$cli" bricklink install "$work/evil/db.zip" --settings "$work/evil/settings" 2> "$work/evil.err" \
    && fail "an archive with ../evil was installed"
[ -e "$work/evil/evil" ] && fail "../evil was written"
[ -z "$(ls -A "$work/evil/settings")" ] || fail "the refused archive left files: $(ls -A "$work/evil/settings")"

finish "BrickLink command-line"
