#!/usr/bin/env bash
# Runs tessarium-cli as a program and checks its outputs and exit codes.
# usage: cli_tests.sh PATH/TO/tessarium-cli REPO_ROOT
. "$(dirname "$0")/common.sh" cli-tests "$@"

# expect_exit CODE NAME COMMAND...: runs COMMAND with stdout and stderr in $work/NAME.out and .err.
expect_exit() {
    local want="$1" name="$2"
    shift 2
    "$@" >"$work/$name.out" 2>"$work/$name.err"
    local got=$?
    [ "$got" -eq "$want" ] || fail "$name: exit code $got, expected $want ($(head -c 300 "$work/$name.err"))"
}

# expect_line NAME PATTERN: the output of NAME has a line matching the extended regular expression.
expect_line() {
    grep -Eq -- "$2" "$work/$1.out" || fail "$1: no line matching '$2' in its output"
}

# ---- table -----------------------------------------------------------------------------------------------------

expect_exit 0 builtin "$cli" table --builtin
expect_line builtin '^colours: 8$'
expect_line builtin '^stones: 4$'
expect_line builtin '^  24 +Purple +165 +73 +156$'
expect_line builtin '^  3065 +1 x 2$'
expect_line builtin '^  3005 +24 +Purple +0\.47 +0$'
expect_line builtin '^  3065 +11 +Black +0\.13 +0$'
[ "$(grep -Ec '^  3065 ' "$work/builtin.out")" -eq 6 ] || fail "builtin: 3065 should list 1 size line and 5 entries"

# Written back and read again, the table gives the same file.
expect_exit 0 write1 "$cli" table --builtin --write "$work/first.xml"
expect_exit 0 write2 "$cli" table "$work/first.xml" --write "$work/second.xml"
cmp -s "$work/first.xml" "$work/second.xml" || fail "table --write: a written table does not write back identically"
grep -q '<library>Lego</library>' "$work/first.xml" || fail "table --write: the built-in table is not written as Lego"

# Errors: exit code 1 with a message; usage errors: exit code 2.
expect_exit 1 missing "$cli" table "$work/does-not-exist.xml"
grep -q 'does-not-exist.xml' "$work/missing.err" || fail "missing: the message does not name the file"
printf '<dataset><unity>100</unity>' >"$work/truncated.xml"
expect_exit 1 truncated "$cli" table "$work/truncated.xml"
printf '<dataset><unity>1</unity><library>Lego</library></dataset>' >"$work/incomplete.xml"
expect_exit 1 incomplete "$cli" table "$work/incomplete.xml"
grep -q 'Error in reading project file. Please try again' "$work/incomplete.err" ||
    fail "incomplete: no 'Error in reading project file' message"
expect_exit 2 noargs "$cli" table
expect_exit 2 twofiles "$cli" table a.xml b.xml
expect_exit 2 badoption "$cli" table --builtin --frobnicate
expect_exit 2 nowrite "$cli" table --builtin --write

# Sorting and switching off colours and stone kinds before writing.
expect_exit 0 sortrgb "$cli" table --builtin --sort rgb --write "$work/sorted.xml"
expect_exit 0 sortedread "$cli" table "$work/sorted.xml"
first_colour="$(sed -n '/^colours:/{n;n;p}' "$work/sortedread.out" | awk '{print $2}')"
[ "$first_colour" = "Black" ] || fail "table --sort rgb: the first colour is '$first_colour', not Black"
last_colour="$(sed -n '/^colours:/,/^stones:/p' "$work/sortedread.out" | sed -n '$!p' | tail -n 1 | awk '{print $2}')"
[ "$last_colour" = "White" ] || fail "table --sort rgb: the last colour is '$last_colour', not White"
expect_exit 0 sortagain "$cli" table "$work/sorted.xml" --sort rgb --write "$work/sorted2.xml"
cmp -s "$work/sorted.xml" "$work/sorted2.xml" || fail "table --sort rgb: sorting a sorted table changes it"
expect_exit 0 disable "$cli" table --builtin --disable-colour 8 --disable-stone 4 --write "$work/disabled.xml"
expect_exit 0 disabledread "$cli" table "$work/disabled.xml"
expect_line disabledread '^colours: 7$'
expect_line disabledread '^stones: 3$'
grep -q 'Purple' "$work/disabledread.out" && fail "table --disable-colour 8: Purple is still written"
expect_exit 2 badsort "$cli" table --builtin --sort size
expect_exit 2 badcolour "$cli" table --builtin --disable-colour 9
expect_exit 2 zerostone "$cli" table --builtin --disable-stone 0

# ---- mosaic ----------------------------------------------------------------------------------------------------

# The bundled sample with the built-in table: the README's main job.
expect_exit 0 sample "$cli" mosaic --out "$work/sample"
expect_line sample '^48 x 32 studs, [1-8] colours used, [0-9]+ stones placed, estimated cost [0-9]+\.[0-9]{2} EUR'
[ -s "$work/sample/rocket_result.jpg" ] || fail "sample: no result picture"
# The same with the cost optimiser: the summary says what it saved against the fixed scan, and the fixed scan's
# cost it names is the estimate of the plain run above.
expect_exit 0 optimised "$cli" mosaic --optimise --out "$work/optimised"
expect_line optimised '^Optimised: [0-9]+\.[0-9]{2} EUR saved against the fixed scan \([0-9]+\.[0-9]{2} EUR\)$'
fixed_cost=$(sed -nE 's/.*estimated cost ([0-9.]+) EUR.*/\1/p' "$work/sample.out")
saved=$(sed -nE 's/^Optimised: ([0-9.]+) EUR saved against the fixed scan \(([0-9.]+) EUR\)$/\1 \2/p' "$work/optimised.out")
[ "${saved#* }" = "$fixed_cost" ] || fail "optimised: the fixed scan's cost ${saved#* } is not the plain run's $fixed_cost"

# A real photo with options, saved as a project; the project re-opens to the same stones and cost.
cp "$root/tests/data/photos/chelsea.bmp" "$work/chelsea.bmp"
expect_exit 0 chelsea "$cli" mosaic "$work/chelsea.bmp" --width 40 --accuracy H --hue --save-project "$work/p.xml"
expect_line chelsea '^40 x 27 studs'
[ -s "$work/chelsea_result.jpg" ] || fail "chelsea: the result is not saved beside the picture"
grep -q '<data>' "$work/p.xml" || fail "chelsea: the project holds no brick layout"
expect_exit 0 reopen "$cli" mosaic --open-project "$work/p.xml" --out "$work/reopened"
summary() { sed -E 's/; result .*//' "$work/$1.out"; }
[ "$(summary chelsea)" = "$(summary reopen)" ] || fail "reopen: $(summary reopen) differs from $(summary chelsea)"
[ -s "$work/reopened/chelsea_result.jpg" ] || fail "reopen: no result picture in --out"

# With --out, everything the run of an opened project writes goes there; nothing is written beside the project's
# picture.
mkdir -p "$work/outonly"
cp "$work/chelsea.bmp" "$work/outonly/chelsea.bmp"
expect_exit 0 outonlyproject "$cli" mosaic "$work/outonly/chelsea.bmp" --width 32 --save-project "$work/outonly.xml" \
    --out "$work/outonly-first"
expect_exit 0 outonly "$cli" mosaic --open-project "$work/outonly.xml" --out "$work/outonly-out" --xls
[ -s "$work/outonly-out/chelsea_result.jpg" ] || fail "outonly: no result picture in --out"
[ -s "$work/outonly-out/chelsea_result.xls" ] || fail "outonly: no workbook in --out"
[ ! -e "$work/outonly/chelsea_result.jpg" ] || fail "outonly: a result picture was written beside the source picture"
[ ! -e "$work/outonly/chelsea_result.xls" ] || fail "outonly: a workbook was written beside the source picture"

# A project setting outside its control: one message naming the element, nothing else, no result.
for bad in '<grayengine>[0-9]*</grayengine>|<grayengine>9</grayengine>' \
    '<ditherengine>[0-9]*</ditherengine>|<ditherengine>7</ditherengine>' \
    '<multiplier>[0-9]*</multiplier>|<multiplier>2000</multiplier>' \
    '<horsize>[0-9]*</horsize>|<horsize>5</horsize>'; do
    element="$(echo "$bad" | sed -E 's/^<([a-z]+)>.*/\1/')"
    sed -E "s|$bad|" "$work/outonly.xml" >"$work/bad-$element.xml"
    expect_exit 1 "bad-$element" "$cli" mosaic --open-project "$work/bad-$element.xml" --out "$work/bad-$element"
    grep -q "settings/$element" "$work/bad-$element.err" || fail "bad-$element: stderr does not name settings/$element"
    [ "$(grep -c . "$work/bad-$element.err")" -eq 1 ] ||
        fail "bad-$element: more than one message: $(cat "$work/bad-$element.err")"
    [ ! -e "$work/bad-$element/chelsea_result.jpg" ] || fail "bad-$element: a result was written"
done

# --out naming a file, and a multiplier the size does not allow: clear messages.
: >"$work/a-file"
expect_exit 1 outfile "$cli" mosaic "$work/chelsea.bmp" --out "$work/a-file"
grep -q 'is a file, not a folder' "$work/outfile.err" || fail "outfile: $(cat "$work/outfile.err")"
grep -q 'filesystem error' "$work/outfile.err" && fail "outfile: a raw filesystem error is shown"
expect_exit 0 bigmult "$cli" mosaic "$work/chelsea.bmp" --width 1296 --height 16 --multiplier 60 --out "$work/bigmult"
grep -q -- '--multiplier 60 was lowered to 6' "$work/bigmult.err" || fail "bigmult: $(cat "$work/bigmult.err")"
expect_exit 0 smallmult "$cli" mosaic "$work/chelsea.bmp" --width 40 --multiplier 30 --out "$work/smallmult"
grep -q -- '--multiplier' "$work/smallmult.err" && fail "smallmult: a note although the multiplier was kept"

# Wall mode asks first; without --yes the answer is No, nothing is made and the run counts as cancelled
# (exit code 3, apart from failures).
expect_exit 3 wallno "$cli" mosaic "$work/chelsea.bmp" --wall --out "$work/wallno"
[ ! -e "$work/wallno/chelsea_result.jpg" ] || fail "wallno: a result was made although the question was answered No"
grep -q 'answered No' "$work/wallno.err" || fail "wallno: stderr does not say the question was answered No"
grep -q 'cancelled' "$work/wallno.err" || fail "wallno: stderr does not say the mosaic was cancelled"
expect_exit 0 wallyes "$cli" mosaic "$work/chelsea.bmp" --wall --yes --out "$work/wallyes"

# A run that fails on the way (its result cannot be written where a folder stands): exit code 1, the reason on
# stderr, and no summary.
mkdir -p "$work/unwritable/chelsea_result.jpg"
expect_exit 1 unwritable "$cli" mosaic "$work/chelsea.bmp" --out "$work/unwritable"
grep -q 'error: .*chelsea_result.jpg' "$work/unwritable.err" || fail "unwritable: stderr does not name the result file"
[ ! -s "$work/unwritable.out" ] || fail "unwritable: a failed run printed a summary"
# A project whose picture is gone cannot be opened: exit code 1, naming the picture.
cp "$work/chelsea.bmp" "$work/gone.bmp"
expect_exit 0 goneproject "$cli" mosaic "$work/gone.bmp" --width 32 --save-project "$work/gone.xml" --out "$work/gone"
rm "$work/gone.bmp"
expect_exit 1 reopengone "$cli" mosaic --open-project "$work/gone.xml" --out "$work/gone2"
grep -q 'gone.bmp' "$work/reopengone.err" || fail "reopengone: stderr does not name the missing picture"

# Colour choice and limits.
expect_exit 0 colours "$cli" mosaic "$work/chelsea.bmp" --colours 1,11 --out "$work/colours"
expect_line colours ' [12] colours used'
expect_exit 0 limit "$cli" mosaic "$work/chelsea.bmp" --limit 3 --out "$work/limit"
expect_line limit ' 3 colours used'

# Errors: bad options exit 2, missing or broken files exit 1 with a message naming them.
expect_exit 2 badwidth "$cli" mosaic --width 5
expect_exit 2 badaccuracy "$cli" mosaic --accuracy Q
expect_exit 2 unknowncolour "$cli" mosaic --colours NoSuchColour
expect_exit 1 nopicture "$cli" mosaic "$work/none.jpg"
grep -q 'none.jpg' "$work/nopicture.err" || fail "nopicture: the message does not name the file"
head -c 2000 "$root/tests/data/photos/rocket.jpg" >"$work/broken.jpg"
expect_exit 1 brokenpicture "$cli" mosaic "$work/broken.jpg"
grep -q 'broken.jpg' "$work/brokenpicture.err" || fail "brokenpicture: the message does not name the file"

# ---- blueprint and workbook ------------------------------------------------------------------------------------

# 64 x 43 studs on pages of 32 x 32: 2 x 2 grid pages, then the colour key, on A4.
expect_exit 0 pdfxls "$cli" mosaic "$work/chelsea.bmp" --width 64 --pdf --xls --out "$work/pdfxls"
expect_line pdfxls '^blueprint .*/pdfxls/chelsea\.pdf, 4 grid pages$'
[ -s "$work/pdfxls/chelsea.pdf" ] || fail "pdfxls: no blueprint"
[ -s "$work/pdfxls/chelsea_result.xls" ] || fail "pdfxls: no workbook"
qpdf --check "$work/pdfxls/chelsea.pdf" >"$work/qpdf.out" 2>&1 || fail "pdfxls: qpdf --check: $(tail -n 3 "$work/qpdf.out")"
pdfinfo "$work/pdfxls/chelsea.pdf" >"$work/pdfinfo.out" 2>&1
grep -Eq '^Pages: +5$' "$work/pdfinfo.out" || fail "pdfxls: the blueprint should have 5 pages"
grep -Eq '^Page size: +595 x 842 pts \(A4\)' "$work/pdfinfo.out" || fail "pdfxls: the blueprint is not A4"
/usr/bin/python3 -c 'import sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
assert book.nsheets >= 2 and book.sheet_by_index(0).nrows > 0' "$work/pdfxls/chelsea_result.xls" \
    >"$work/xlrd.out" 2>&1 || fail "pdfxls: xlrd cannot read the workbook: $(tail -n 2 "$work/xlrd.out")"

# Inches give US Letter; pages of 16 across and 48 down make 4 x 1 grid pages.
expect_exit 0 letter "$cli" mosaic "$work/chelsea.bmp" --width 64 --pdf --page-studs 16x48 --unit inch --out "$work/letter"
expect_line letter ', 4 grid pages$'
pdfinfo "$work/letter/chelsea.pdf" 2>&1 | grep -Eq '^Page size: +612 x 792 pts \(letter\)' ||
    fail "letter: the blueprint is not US Letter"

# A blueprint that cannot replace what is in its place: a warning, exit code 1, and that thing stays.
mkdir -p "$work/held/chelsea.pdf"
expect_exit 1 held "$cli" mosaic "$work/chelsea.bmp" --pdf --out "$work/held"
grep -q 'warning: ' "$work/held.err" || fail "held: no warning about the blueprint file"
[ -d "$work/held/chelsea.pdf" ] || fail "held: the folder in the blueprint's place was replaced"

expect_exit 2 badpagestuds "$cli" mosaic --pdf --page-studs 8
expect_exit 2 badpagestuds2 "$cli" mosaic --pdf --page-studs 32x300
expect_exit 2 badunit "$cli" mosaic --pdf --unit furlong

# ---- picture preparation ---------------------------------------------------------------------------------------

# A white layer over the whole picture (Normal at 100 %) leaves one colour.
expect_exit 0 whitefilter "$cli" mosaic "$work/chelsea.bmp" --width 40 --filter-colour FFFFFF --filter-mode normal \
    --filter-amount 100 --out "$work/whitefilter"
expect_line whitefilter '^40 x 27 studs, 1 colours used'
# Black and white engines leave black and white studs; the colour engines go through tmp~.png in the work folder.
expect_exit 0 graymax "$cli" mosaic "$work/chelsea.bmp" --width 40 --gray max --out "$work/graymax"
expect_line graymax '^40 x 27 studs, 2 colours used'
expect_exit 0 grayfs "$cli" mosaic "$work/chelsea.bmp" --width 40 --gray 4 --out "$work/grayfs"
expect_line grayfs '^40 x 27 studs, 2 colours used'
rm -f "$work/workdir/tmp~.png"
expect_exit 0 dither "$cli" mosaic "$work/chelsea.bmp" --width 40 --dither atkinson --mix 50 --out "$work/dither"
[ -s "$work/workdir/tmp~.png" ] || fail "dither: the dithered picture did not go through tmp~.png"
[ "$(summary dither)" != "$(summary chelsea)" ] || fail "dither: the mosaic is the same as without dithering"
[ -s "$work/dither/chelsea_result.jpg" ] || fail "dither: no result picture"
expect_exit 0 tweaks "$cli" mosaic "$work/chelsea.bmp" --width 40 --weights -10,0,10 --contrast 5 --saturation -8 \
    --out "$work/tweaks"
expect_line tweaks '^40 x 27 studs'
# A quarter turn makes the picture upright: 512 x 770, so 60 studs down.
expect_exit 0 rotate "$cli" mosaic "$work/chelsea.bmp" --width 40 --rotate --out "$work/rotate"
expect_line rotate '^40 x 60 studs'
# 100 x 67 studs snap to 32 x 32 baseplates.
expect_exit 0 baseplate "$cli" mosaic "$work/chelsea.bmp" --width 100 --baseplate 32 --out "$work/baseplate"
expect_line baseplate '^96 x 64 studs'

expect_exit 2 badfiltercolour "$cli" mosaic --filter-colour 12345G
grep -q 'RRGGBB' "$work/badfiltercolour.err" || fail "badfiltercolour: the message does not say the form"
expect_exit 2 badfiltermode "$cli" mosaic --filter-mode 44
expect_exit 2 badfiltername "$cli" mosaic --filter-mode Sparkle
expect_exit 2 badamount "$cli" mosaic --filter-amount 101
expect_exit 2 badweights "$cli" mosaic --weights 1,2
expect_exit 2 badweight "$cli" mosaic --weights 1,2,11
expect_exit 2 badcontrast "$cli" mosaic --contrast 21
expect_exit 2 badgray "$cli" mosaic --gray sepia
expect_exit 2 baddither "$cli" mosaic --dither ordered
expect_exit 2 mixalone "$cli" mosaic --mix 50
expect_exit 2 twoengines "$cli" mosaic --gray max --dither floyd
expect_exit 2 badplate "$cli" mosaic "$work/chelsea.bmp" --baseplate 40 --out "$work/badplate"
grep -q '32 x 32 and 48 x 48' "$work/badplate.err" || fail "badplate: the message does not list the baseplates"
[ ! -e "$work/badplate/chelsea_result.jpg" ] || fail "badplate: a mosaic was made with an unknown baseplate"

# ---- Ministeck and Duplo ----------------------------------------------------------------------------------------

tables="$root/data/ColourTables"
expect_exit 0 ministeck "$cli" mosaic "$work/chelsea.bmp" --table "$tables/Ministeck.xml" --width 48 --seed 5 \
    --set-price 0.5 --strip-price 0,2 --out "$work/ministeck"
expect_line ministeck '^48 x 32 studs'
expect_line ministeck '^Ministeck: [1-9][0-9]* sets, [0-9]+ strips, cost [0-9]+\.[0-9]{2} EUR$'
[ -s "$work/ministeck/chelsea_result.jpg" ] || fail "ministeck: no result picture"
# The same seed lays the same pieces; all three options and the Lego table as Ministeck pieces work too.
expect_exit 0 ministeck2 "$cli" mosaic "$work/chelsea.bmp" --table "$tables/Ministeck.xml" --width 48 --seed 5 \
    --set-price 0.5 --strip-price 0,2 --out "$work/ministeck2"
cmp -s "$work/ministeck.out" <(sed "s#/ministeck2/#/ministeck/#" "$work/ministeck2.out") ||
    fail "ministeck2: the same seed gave another layout"
expect_exit 0 ministeckopts "$cli" mosaic "$work/chelsea.bmp" --library ministeck --mini-1x1 --mini-no-lshapes \
    --mini-no-optimise --width 32 --out "$work/ministeckopts"
expect_line ministeckopts '^Ministeck: '
expect_exit 2 badprice "$cli" mosaic --set-price cheap
expect_exit 2 badseed "$cli" mosaic --seed -3
expect_exit 2 badlibrary "$cli" mosaic --library duplo
# Duplo: matched at half size, 48 studs across; the catalogue tells the Duplo parts.
expect_exit 0 duplo "$cli" mosaic "$work/chelsea.bmp" --table "$tables/Duplo.xml" --width 47 \
    --catalogue "$root/tests/data/bricklink/parts.csv" --out "$work/duplo"
expect_line duplo '^48 x 32 studs'
grep -q 'Some, but not all, stones' "$work/duplo.err" || fail "duplo: no warning about the mixed table"

# ---- Builder: brick replacement and the layered picture ------------------------------------------------------

# Two replacements on the opened project, saved; the saved project re-opens with them and the cost moved. Every
# output of the replacing run shows the replaced bricks: its result pictures, wanted list and workbook are those
# the saved project gives when it is opened again.
expect_exit 0 replaced "$cli" mosaic --open-project "$work/p.xml" --replace 1,1=Black --replace 20,10=White \
    --save-project "$work/replaced.xml" --out "$work/replaced" --bmp --xls --wanted-list "$work/replaced/wanted.xml"
expect_line replaced '^replaced the brick at 1,1 with Black$'
expect_line replaced '^replaced the brick at 20,10 with White$'
expect_exit 0 reopenreplaced "$cli" mosaic --open-project "$work/replaced.xml" --out "$work/reopenreplaced" --bmp \
    --xls --wanted-list "$work/reopenreplaced/wanted.xml"
studs() { grep -E '^[0-9]+ x [0-9]+ studs' "$work/$1.out" | sed -E 's/; result .*//'; }
[ "$(studs replaced)" = "$(studs reopenreplaced)" ] ||
    fail "reopenreplaced: $(studs reopenreplaced) differs from $(studs replaced)"
[ "$(studs replaced)" != "$(studs reopen)" ] || fail "replaced: the cost did not change"
cmp -s "$work/p.xml" "$work/replaced.xml" && fail "replaced: the saved project did not change"
for file in chelsea_result.jpg chelsea_result.bmp wanted.xml; do
    cmp -s "$work/replaced/$file" "$work/reopenreplaced/$file" ||
        fail "replaced: $file does not show the replaced bricks (it differs from the re-opened project's)"
done
/usr/bin/python3 -c 'import sys, xlrd
sheets = [xlrd.open_workbook(f).sheet_by_index(0) for f in sys.argv[1:]]
rows = [[s.row_values(r) for r in range(s.nrows)] for s in sheets]
assert rows[0] == rows[1], "the first sheets differ"' "$work/replaced/chelsea_result.xls" \
    "$work/reopenreplaced/chelsea_result.xls" >"$work/xlrdreplaced.out" 2>&1 ||
    fail "replaced: the workbook's parts list is not the re-opened project's: $(tail -n 1 "$work/xlrdreplaced.out")"
expect_exit 2 replacenoproject "$cli" mosaic "$work/chelsea.bmp" --replace 1,1=Black
expect_exit 2 replacebad "$cli" mosaic --open-project "$work/p.xml" --replace 1=Black
expect_exit 1 replacenocolour "$cli" mosaic --open-project "$work/p.xml" --replace 1,1=Mauve --out "$work/nocolour"
# The builder's layers as a PSD that ImageMagick reads: the merged picture, the background and a layer per colour.
expect_exit 0 psd "$cli" mosaic "$work/chelsea.bmp" --width 24 --psd "$work/layers.psd" --out "$work/psd"
expect_line psd '^builder layers '
if command -v identify >/dev/null; then
    layers=$(identify "$work/layers.psd" 2>/dev/null | wc -l)
    colours=$(sed -nE 's/^24 x [0-9]+ studs, ([0-9]+) colours used.*/\1/p' "$work/psd.out")
    [ "$layers" -eq $((colours + 2)) ] || fail "psd: identify lists $layers pictures, expected $((colours + 2))"
    identify -format '%w x %h\n' "$work/layers.psd" 2>/dev/null | head -1 | grep -qx '384 x [0-9]*' ||
        fail "psd: the picture is not 24 x 16 = 384 pixels wide"
else
    fail "psd: ImageMagick's identify is missing (scripts/setup installs it)"
fi

# ---- values and Ctrl-C --------------------------------------------------------------------------------------------

# A value that begins with "--" is the next option, left without a value in front of it: a usage error for every
# command, and no file named like an option appears.
mkdir -p "$work/dashes"
cli_path=$(realpath "$cli")
n=0
while read -r -a args; do
    n=$((n + 1))
    (cd "$work/dashes" && "$cli_path" "${args[@]}") >"$work/dash$n.out" 2>"$work/dash$n.err"
    code=$?
    [ "$code" -eq 2 ] || fail "'${args[*]}': exit code $code, expected 2"
    grep -q 'needs a value' "$work/dash$n.err" || fail "'${args[*]}': the message does not say a value is missing"
done <<'CASES'
mosaic --out . --wanted-list --xls
mosaic --out . --save-project --bmp
mosaic --table --width 20
table --builtin --write --sort
bricklink table --out --colours
video --out --frames 3 clip.avi
CASES
[ -z "$(ls -A "$work/dashes")" ] || fail "options taken as values wrote: $(ls -A "$work/dashes")"

# Ctrl-C cancels a run like the Cancel button: exit code 3, the earlier result files stay as they were, nothing new
# is written and no temporary file is left.
mkdir -p "$work/interrupted"
cp "$root/tests/data/photos/astronaut.png" "$work/astronaut.png"
for file in astronaut_result.jpg astronaut_result.bmp astronaut_result.xls; do
    echo "earlier $file" >"$work/interrupted/$file"
done
"$cli" mosaic "$work/astronaut.png" --width 1296 --accuracy X --multiplier 1 --bmp --xls --out "$work/interrupted" \
    --save-project "$work/interrupted/p.xml" >"$work/interrupt.out" 2>"$work/interrupt.err" &
pid=$!
sleep 1
kill -INT "$pid"
wait "$pid"
code=$?
[ "$code" -eq 3 ] || fail "interrupt: exit code $code, expected 3 ($(head -c 300 "$work/interrupt.err"))"
for file in astronaut_result.jpg astronaut_result.bmp astronaut_result.xls; do
    [ "$(cat "$work/interrupted/$file")" = "earlier $file" ] || fail "interrupt: $file was written"
done
[ "$(ls -A "$work/interrupted" | wc -l)" -eq 3 ] || fail "interrupt: new files: $(ls -A "$work/interrupted")"
leftovers=$(find "$work/workdir" "$work/interrupted" -name '*.tessarium-tmp-*')
[ -z "$leftovers" ] || fail "interrupt: temporary files left: $leftovers"

# ---- photo mosaic ------------------------------------------------------------------------------------------------

# A table derived from the test library: six groups, four picture sizes, every cost 10; the files the library
# leaves out (no separator, too small, not a picture) are not in it.
expect_exit 0 makelibrary /usr/bin/python3 "$root/scripts/make_test_library" "$work/library"
# The library's photos come from the clone the script lies in: a copy of the script beside black photos of the
# same names makes pictures that hold nothing but the tint (55 % of the group colour; red is 220, 40, 40).
mkdir -p "$work/clone/scripts" "$work/clone/tests/data/photos"
cp "$root/scripts/make_test_library" "$work/clone/scripts/"
for photo in "$root"/tests/data/photos/*; do
    convert "$photo[0]" -fill black -colorize 100 "$work/clone/tests/data/photos/${photo##*/}"
done
expect_exit 0 clonelibrary /usr/bin/python3 "$work/clone/scripts/make_test_library" "$work/clonelib"
mean=$(convert "$work/clonelib/red_01.jpg" -format '%[fx:int(255*mean.r)] %[fx:int(255*mean.g)]' info: 2>/dev/null)
read -r red green <<< "$mean"
[ "${red:-0}" -ge 115 ] && [ "${red:-0}" -le 127 ] && [ "${green:-0}" -ge 16 ] && [ "${green:-0}" -le 28 ] ||
    fail "clonelibrary: red_01.jpg averages to '$mean', not to the tint alone: the photos came from elsewhere"
expect_exit 0 derive "$cli" table --derive "$work/library" --write "$work/library.xml"
expect_line derive '^colours: 6$'
expect_line derive '^stones: 4$'
expect_line derive '^pictures complete: True$'
expect_line derive '^  1 x 2 +5 +red +0\.10 +0$'
grep -q '<file>red_08.jpg</file>' "$work/library.xml" || fail "derive: the red 1 x 1 slot does not hold red_08.jpg"
grep -Eq 'sky|tiny|thin|notes' "$work/library.xml" && fail "derive: a file the library leaves out is in the table"
expect_exit 1 deriveempty "$cli" table --derive "$work/library" --separator "#"
expect_exit 2 derivetwo "$cli" table --builtin --derive "$work/library"

# A photo mosaic drawn from the library's pictures, and the same with the pictures' colours only: both are made,
# and they differ.
expect_exit 0 photo "$cli" mosaic --library-folder "$work/library" --use-pictures --width 24 --out "$work/photo"
expect_line photo '^picture library table .*: 6 colours, 4 stone kinds, 40 pictures$'
expect_exit 0 photoplain "$cli" mosaic --library-folder "$work/library" --width 24 --out "$work/photoplain"
cmp -s "$work/photo/rocket_result.jpg" "$work/photoplain/rocket_result.jpg" &&
    fail "photo: --use-pictures gave the same result picture as plain colours"
expect_exit 1 photonopictures "$cli" mosaic --use-pictures --width 24 --out "$work/photono"
expect_exit 1 photoempty "$cli" mosaic --library-folder "$work/library" --separator "#" --width 24 --out "$work/pe"

finish CLI
