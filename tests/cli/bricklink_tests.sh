#!/bin/bash
# The BrickLink actions of tessarium-cli as a user runs them: import the catalogue download, read the files back,
# build a table, make a mosaic with a wanted list and check that list against BrickLink's upload rules; and the
# shipped data must be what the importer makes of the shipped download files.
# usage: bricklink_tests.sh path/to/tessarium-cli SOURCE_DIR
set -u
cli=$1
src=$2
dl=$src/tests/data/bricklink/download
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Import the real download files into the four data files.
if ! "$cli" bricklink import --colours "$dl/colors.xml" --categories "$dl/categories.xml" \
        --parts "$dl/Parts_excerpt.txt" --parts "$dl/Parts_supplement.txt" --codes "$dl/codes.txt" \
        --prices "$dl/prices_sample.csv" --out "$tmp/settings" > "$tmp/import.out" 2> "$tmp/import.err"; then
    fail "import"; cat "$tmp/import.err"
fi
grep -q "212 colours" "$tmp/import.out" || fail "import did not report 212 colours: $(cat "$tmp/import.out")"
grep -q "sample prices, not market data" "$tmp/import.out" || fail "import did not call the prices samples"
"$cli" bricklink show --settings "$tmp/settings" > "$tmp/show.out" || fail "show"
grep -q "4922 part-colour pairs, 212 colours" "$tmp/show.out" || fail "show: $(cat "$tmp/show.out")"

# A table of two colours and two plates, new prices.
"$cli" bricklink table --settings "$tmp/settings" --colours "Black,5" --parts 3024,3023 --price-kind new-avg \
    --out "$tmp/table.xml" > "$tmp/table.out" || fail "table"
grep -q "^2 colours, 2 stone kinds" "$tmp/table.out" || fail "table: $(cat "$tmp/table.out")"
"$cli" table "$tmp/table.xml" > "$tmp/table.list" || fail "the built table does not read back"
# Wrong command lines are refused with exit code 2.
"$cli" bricklink table --settings "$tmp/settings" --colours common --parts 3024 --price-kind cheapest \
    --out "$tmp/x.xml" 2> /dev/null; [ $? -eq 2 ] || fail "an unknown price kind was not a usage error"
"$cli" bricklink import --bogus x 2> /dev/null; [ $? -eq 2 ] || fail "an unknown option was not a usage error"
"$cli" bricklink table --settings "$tmp/settings" --colours "No Such Colour" --parts 3024 --out "$tmp/x.xml" \
    2> /dev/null; [ $? -eq 1 ] || fail "an unknown colour was not refused"

# The shipped data is what the importer makes of the shipped download files.
"$cli" bricklink import --colours "$dl/colors.xml" --categories "$dl/categories.xml" \
    --parts "$dl/Parts_excerpt.txt" --parts "$dl/Parts_supplement.txt" --codes "$dl/codes.txt" \
    --prices "$dl/prices_sample.csv" --only Plate,Brick,Tile,Duplo --out "$tmp/shipped" > /dev/null 2>&1 \
    || fail "import of the shipped categories"
for f in Bricklink_Catalogue.xml Bricklink_Parts.xml Bricklink_Colours.xml Bricklink_Prices.xml; do
    cmp -s "$tmp/shipped/$f" "$src/data/BrickLink/$f" || fail "data/BrickLink/$f is not what the importer makes"
done
"$cli" bricklink table --settings "$tmp/shipped" --colours common --parts 3024,3023,3022,3020 \
    --price-kind used-avg --unity 100 --out "$tmp/plates.xml" > /dev/null || fail "plate table"
cmp -s "$tmp/plates.xml" "$src/data/ColourTables/BrickLink_Plates.xml" \
    || fail "data/ColourTables/BrickLink_Plates.xml is not what the table builder makes"

# A real run with a wanted list, checked against the upload rules.
"$cli" mosaic --table "$src/data/ColourTables/BrickLink_Plates.xml" --width 32 --out "$tmp/out" \
    --bricklink "$tmp/settings" --wanted-list "$tmp/out/Bricklink_Wantedlist.xml" > "$tmp/mosaic.out" 2>&1 \
    || { fail "mosaic with a wanted list"; cat "$tmp/mosaic.out"; }
grep -q "sample prices, not market data" "$tmp/mosaic.out" || fail "the wanted list's prices were not called samples"
/usr/bin/python3 "$src/tests/outputs/check_wanted_list.py" "$tmp/out/Bricklink_Wantedlist.xml" \
    || fail "the wanted list breaks BrickLink's upload rules"
/usr/bin/python3 "$src/tests/outputs/check_wanted_list.py" --self-test || fail "the wanted-list checker passes broken lists"

# An archive with an entry that leaves its folder is refused and writes nothing.
mkdir -p "$tmp/evil/pack" "$tmp/evil/settings"
cp "$tmp/shipped/"*.xml "$tmp/evil/pack/"
(cd "$tmp/evil/pack" && /usr/bin/python3 - <<'PY'
import zipfile
with zipfile.ZipFile('../db.zip', 'w') as z:
    for name in ['Bricklink_Catalogue.xml', 'Bricklink_Parts.xml', 'Bricklink_Colours.xml', 'Bricklink_Prices.xml']:
        z.write(name)
    z.writestr('../evil', 'x')
PY
)
"$cli" bricklink install "$tmp/evil/db.zip" --settings "$tmp/evil/settings" 2> "$tmp/evil.err" \
    && fail "an archive with ../evil was installed"
[ -e "$tmp/evil/evil" ] && fail "../evil was written"
[ -z "$(ls -A "$tmp/evil/settings")" ] || fail "the refused archive left files: $(ls -A "$tmp/evil/settings")"

if [ $failures -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all BrickLink command-line checks passed"
