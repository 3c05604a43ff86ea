"""Checks the feature workbook that Biff8WorkbookTest builds (BuildFeatureWorkbook): values, cached formula
results and the formulas themselves, formats, widths, heights, the palette, and the shared string table."""

import struct
import sys

from xlrd.formatting import excel_default_palette_b8

from xlsread import Checker, Workbook

wb = Workbook(sys.argv[1])
check = Checker("feature workbook")
book = wb.book

check.eq("sheet names", book.sheet_names(), ["Numbers & text", "Strings", "Empty"])
S = 0

# Values of every kind, and how they were stored.
for (r, c), want, record in [((1, 1), 42.0, 0x00BD), ((1, 2), -7.0, 0x00BD), ((1, 3), 2.5, 0x0203),
                             ((1, 4), 1e12, 0x0203), ((2, 1), "plain text", 0x00FD),
                             ((2, 2), "Gr\u00fc\u00dfe", 0x00FD), ((2, 3), "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u20ac", 0x00FD),
                             ((2, 4), "=not a formula", 0x00FD), ((3, 1), 1.0, 0x00BD), ((3, 5), 5.0, 0x00BD)]:
    check.eq("value %d,%d" % (r, c), wb.value(S, r, c), want)
    check.eq("record of %d,%d" % (r, c), wb.cell_records.get((S, r - 1, c - 1)), record)
check.eq("text that starts with = is no formula", wb.formula(S, 2, 4), None)

# Formulas: the stored tokens decompile to the formula, the cached result is what Excel would show.
for (r, c), text, result in [
        ((3, 6), "=SUM(A3:E3)", 15.0),
        ((3, 7), "=A3*E3", 5.0),
        ((3, 8), "=SUM(A3:E3,G3)", 20.0),
        ((3, 9), "=$A$1-B1", 49.0),
        ((3, 10), "=A3/K3", ("error", 0x07)),
        ((4, 13), "=K4*L4", 0.6),
        ((4, 14), "=C2*L4", ("error", 0x0F)),
        ((4, 15), "=SUM(A2:D2)", 0.0),
        ((4, 16), "=SUM(F3:H3)", 40.0),
        ((4, 17), "=SUM(A3:E3)", 15.0)]:
    check.eq("formula %d,%d" % (r, c), wb.formula(S, r, c), text)
    check.eq("result %d,%d" % (r, c), wb.value(S, r, c), result)
tokens = wb.formula_tokens
check.eq("one-argument SUM uses tAttrSum", tokens[(S, 2, 5)][-4:], b"\x19\x10\x00\x00")
check.eq("SUM with two arguments uses tFuncVar", tokens[(S, 2, 7)][-4:], b"\x42\x02\x04\x00")
check.eq("product tokens", tokens[(S, 2, 6)][0:1] + tokens[(S, 2, 6)][5:6] + tokens[(S, 2, 6)][10:],
         b"\x44\x44\x05")

for r in (5, 6):
    for c in (1, 2, 3):
        check.eq("block %d,%d" % (r, c), wb.value(S, r, c), 9.0)

# Formats.
st = wb.style(S, 1, 1)
check.eq("custom number format", st["format"], "0.000")
for (r, c), edges in [((8, 1), {"left", "top"}), ((8, 3), {"top", "right"}), ((9, 1), {"left", "bottom"}),
                      ((9, 2), {"bottom"}), ((9, 3), {"right", "bottom"})]:
    st = wb.style(S, r, c)
    where = "box %d,%d " % (r, c)
    check.eq(where + "value", wb.value(S, r, c), 1.234)
    check.eq(where + "font height", st["font_height"], 160)
    check.eq(where + "font colour", st["font_colour"], 3 + 7)
    check.eq(where + "fill", st["fill"], 5 + 7)
    check.eq(where + "hor", st["hor"], 2)
    check.eq(where + "vert", st["vert"], 1)
    check.eq(where + "format", st["format"], "0.00")
    check.eq(where + "edges", set(st["borders"]), edges)
    for edge, (line, colour) in st["borders"].items():
        check.eq(where + edge + " line", line, 1)
        check.eq(where + edge + " colour", colour, 10 + 7 if edge == "top" else 0)
cleared = wb.style(S, 8, 2)
check.eq("cleared cell value", wb.value(S, 8, 2), None)
check.eq("cleared cell format", (cleared["fill"], cleared["borders"], cleared["font_height"], cleared["hor"]),
         (None, {}, 200, 0))
check.eq("format without value: left", wb.style(S, 11, 1)["hor"], 1)
check.eq("format without value: right", wb.style(S, 11, 2)["hor"], 3)
check.eq("format without value: fill 56", wb.style(S, 11, 3)["fill"], 63)
check.eq("blank run stored as MULBLANK", wb.cell_records.get((S, 10, 0)), 0x00BE)
check.eq("default format", wb.style(S, 1, 2)["xf"], 15)

# Widths in characters are stored with the cell padding: (characters x 7 + 5) / 7 digits, in 1/256 units.
check.eq("width A", wb.column_width(S, 1), 950)
check.eq("width B", wb.column_width(S, 2), None)
for c in (4, 5, 6):
    check.eq("width %d" % c, wb.column_width(S, c), 643)
check.eq("height row 2", wb.row_height(S, 2), 288)
check.eq("height row 1", wb.row_height(S, 1), None)
check.eq("height row 40", wb.row_height(S, 40), 600)
check.eq("height row 41", wb.row_height(S, 41), 600)

check.eq("palette 1", wb.palette(1), (0x12, 0x34, 0x56))
for entry in range(2, 56):
    check.eq("palette %d keeps Excel's default" % entry, wb.palette(entry), excel_default_palette_b8[entry - 1])
check.eq("palette 56", wb.palette(56), (0xAB, 0xCD, 0xEF))

# Strings sheet: long and many strings across CONTINUE records.
T = 1
check.eq("long Latin-1 string", wb.value(T, 1, 1), "x" * 10000)
check.eq("long UTF-16 string", wb.value(T, 2, 1), "\u00c4" * 300 + "\u20ac" * 5000)
for i in range(2000):
    check.eq("string %d" % i, wb.value(T, 3 + i, 1), "s%05d" % i)
    check.eq("string %d again" % i, wb.value(T, 3 + i, 2), "s%05d" % i)
globals_records = []
for rid, data, pos in wb.records:
    globals_records.append((rid, data, pos))
    if rid == 0x000A:
        break
ids = [rid for rid, _, _ in globals_records]
sst_at = ids.index(0x00FC)
continues = 0
while ids[sst_at + 1 + continues] == 0x003C:
    continues += 1
check.true("SST has CONTINUE records (%d)" % continues, continues >= 2)
check.true("every record within 8224 bytes", all(len(d) <= 8224 for _, d, _ in wb.records))
sst_data = globals_records[sst_at][1]
total, unique = struct.unpack_from("<II", sst_data, 0)
strings = ["plain text", "Gr\u00fc\u00dfe", "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \u20ac", "=not a formula", "0.15",
           "x" * 10000, "\u00c4" * 300 + "\u20ac" * 5000] + ["s%05d" % i for i in range(2000)]
check.eq("SST unique", unique, len(strings))
check.eq("SST total", total, 7 + 4000)
# EXTSST: each bucket points at the length field of its first string, inside the record that holds it.
ext = [d for rid, d, _ in globals_records if rid == 0x00FF]
check.eq("one EXTSST", len(ext), 1)
per_bucket = struct.unpack_from("<H", ext[0], 0)[0]
buckets = (len(ext[0]) - 2) // 8
check.eq("EXTSST buckets", buckets, -(-len(strings) // per_bucket))
record_starts = [pos for rid, _, pos in globals_records]
for b in range(buckets):
    ib, cb = struct.unpack_from("<IH", ext[0], 2 + 8 * b)
    first = strings[b * per_bucket]
    cch = struct.unpack_from("<H", wb.stream, ib)[0]
    check.eq("bucket %d string length" % b, cch, len(first))
    check.true("bucket %d record offset" % b, (ib - cb) in record_starts)

check.eq("empty sheet", (wb.sheet(2).nrows, wb.sheet(2).ncols), (0, 0))
check.finish()
