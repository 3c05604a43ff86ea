#!/usr/bin/env bash
# Writes the starting inputs of every harness into <out>/<harness>/ (default fuzz/seeds, which git ignores):
# small pictures made from the test photos with ffmpeg, the project and configuration fixtures, a table, the
# language files, part of the parts catalogue, an update notice and zip archives.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/fuzz/seeds}"
mkdir -p "$out"/{fuzz_picture,fuzz_dataset,fuzz_ini,fuzz_configuration,fuzz_catalogue,fuzz_update_info,fuzz_zip,fuzz_bricklink_files,\
fuzz_bricklink_import}

# Pictures: every format and pixel layout the readers handle, kept small so each run is fast.
photos="$root/tests/data/photos"
pic="$out/fuzz_picture"
shrink() { ffmpeg -v error -y -i "$1" -vf scale=24:16 "${@:2}"; }
shrink "$photos/rocket.jpg" -pix_fmt bgr24 "$pic/rgb24.bmp"
shrink "$photos/rocket.jpg" -pix_fmt pal8 "$pic/pal8.bmp"
shrink "$photos/rocket.jpg" -pix_fmt rgb555le "$pic/rgb555.bmp"
shrink "$photos/camera.png" -pix_fmt gray "$pic/gray.png"
shrink "$photos/coffee.png" -pix_fmt rgb24 "$pic/rgb.png"
shrink "$photos/coffee.png" -pix_fmt rgba "$pic/rgba.png"
shrink "$photos/coffee.png" -pix_fmt pal8 "$pic/pal8.png"
shrink "$photos/coffee.png" -pix_fmt rgb48be "$pic/rgb48.png"
shrink "$photos/chelsea.bmp" -q:v 3 "$pic/yuv420.jpg"
shrink "$photos/chelsea.bmp" -pix_fmt gray -q:v 3 "$pic/gray.jpg"

# Tables and projects.
cp "$root"/tests/shell/fixtures/earlier-version/project-*.xml "$out/fuzz_dataset/"
cat > "$out/fuzz_dataset/table.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<dataset><unity>100</unity><library>Lego</library><folder></folder><bricklink>0</bricklink><combo>0</combo>
<set number="2"><color number="1"><name>White</name><red>255</red><green>255</green><blue>255</blue></color>
<color number="11"><name>Black</name><red>0</red><green>0</green><blue>0</blue></color></set>
<bricks><stone ID="3024"><color number="1"><name>White</name><width>1</width><height>1</height><cost>5</cost>
<amount>0</amount><file>No file</file></color><color number="11"><name>Black</name><width>1</width>
<height>1</height><cost>6</cost><amount>10</amount><file>No file</file></color></stone>
<stone ID="3023"><color number="1"><name>White</name><width>1</width><height>2</height><cost>7</cost>
<amount>0</amount><file>No file</file></color></stone></bricks></dataset>
XML

# INI text: the configuration and the language files.
for target in fuzz_ini fuzz_configuration; do
    cp "$root/tests/shell/fixtures/earlier-version/LegoConfig.ini" "$out/$target/config.ini"
    cp "$root"/data/Languages/*.lan "$out/$target/"
done

head -n 40 "$root/tests/data/bricklink/parts.csv" > "$out/fuzz_catalogue/parts.csv"
head -n 40 "$root/tests/data/bricklink/categories.csv" > "$out/fuzz_catalogue/categories.csv"
printf '; Tessarium update\n[update]\nversion=1.5.6.20\narchive=Tessarium-1.5.6.20.zip\ndate=2024-05-01\n' \
    > "$out/fuzz_update_info/update.ini"
# Zip archives: stored and deflated entries, a folder entry, and a small update of the four BrickLink files.
/usr/bin/python3 - "$out/fuzz_zip" "$root/data/BrickLink" <<'PY'
import os, sys, zipfile
out, shipped = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(os.path.join(out, 'stored.zip'), 'w', zipfile.ZIP_STORED) as z:
    z.writestr('a.xml', '<a/>')
    z.writestr('sub/', '')
    z.writestr('sub/b.txt', 'b' * 100)
with zipfile.ZipFile(os.path.join(out, 'update.zip'), 'w', zipfile.ZIP_DEFLATED) as z:
    for name in ['Bricklink_Catalogue.xml', 'Bricklink_Parts.xml', 'Bricklink_Colours.xml', 'Bricklink_Prices.xml']:
        with open(os.path.join(shipped, name), 'rb') as f:
            z.writestr(name, f.read()[:2000])
PY
# BrickLink data files (the first records of each shipped file) and the importer's sources (a selector byte,
# then the start of a download file: 0 colours, 1 parts text, 2 parts XML, 3 codes text, 5 prices).
dl="$root/tests/data/bricklink/download"
/usr/bin/python3 - "$root/data/BrickLink" "$dl" "$out" <<'PY'
import sys, xml.etree.ElementTree as ET
shipped, download, out = sys.argv[1:]
def first_records(source, count):
    root = ET.parse(source).getroot()
    for record in list(root)[count:]:
        root.remove(record)
    return ET.tostring(root, encoding='utf-8', xml_declaration=True)
for kind in ['Catalogue', 'Parts', 'Colours', 'Prices']:
    with open(f'{out}/fuzz_bricklink_files/{kind}.xml', 'wb') as f:
        f.write(first_records(f'{shipped}/Bricklink_{kind}.xml', 6))
for selector, name in [(0, 'colors.xml'), (2, 'Parts.subset.xml')]:
    with open(f'{out}/fuzz_bricklink_import/{name}', 'wb') as f:
        f.write(bytes([selector]) + first_records(f'{download}/{name}', 6))
PY
seed() { { printf "$1"; head -n "$3" "$dl/$2"; } > "$out/fuzz_bricklink_import/$2"; }
seed '\x01' Parts_excerpt.txt 30
seed '\x03' codes.txt 30
seed '\x05' prices_sample.csv 30
echo "seeds written to $out"
