"""Checks a parts-list workbook against its inputs.

Usage: check_parts_list.py INPUTS.json WORKBOOK.xls

From the inputs (colour table, usage, brick layout, sizes, texts) this script lays the workbook out again,
cell by cell, following the parts-list layout: sheet 1 (stones per colour, totals, costs, the Ministeck block)
and the stud-map sheets. Every cell of the used area of every sheet is then compared with what xlrd reads:
value, cached formula result and the formula itself, font size and colour, fill, edges, alignment and number
format; also sheet names, column widths, row heights and the palette. The inputs may also carry literal
expectations worked out by hand ("expect"), which are checked as well.
"""

import json
import math
import sys

from xlrd.formatting import excel_default_palette_b8

from xlsread import EDGES, Checker, Workbook

inputs = json.load(open(sys.argv[1], encoding="utf-8"))
wb = Workbook(sys.argv[2])
check = Checker("parts list " + inputs["case"])


def text(k):
    return inputs["texts"].get(str(k), "")


colours = inputs["colours"]
stones = inputs["stones"]
active = [c for c, colour in enumerate(colours) if colour["inUse"]]
n = len(active)
S = len(stones)
L = inputs["lShapeIndex"]
W, H = inputs["W"], inputs["H"]
unity = inputs["unity"]
position = {c: j for j, c in enumerate(active)}

STUDS_PER_PIECE = [3 if s == inputs["lShapeIndex"] else st["w"] * st["h"] for s, st in enumerate(stones)]


def rgb_of(c):
    return tuple(colours[c]["rgb"])


# The palette: up to 54 colours each get entry j + 1, then white and black; from 55 colours on the 56 entries go
# to the colours covering the most studs (ties: earlier first), in list order, the fixed white (64) and black (0)
# serve as background and text, and every other colour takes the nearest of white, black and the 56 entries.
entry_of, fill_rgb = {}, {}
if n <= 54:
    for j, c in enumerate(active):
        entry_of[j], fill_rgb[j] = j + 1, rgb_of(c)
    WHITE, BLACK = n + 1, n + 2
else:
    studs_of = [sum(stones[s]["usage"][c] * STUDS_PER_PIECE[s] for s in range(len(stones))) for c in active]
    ranked = sorted(range(n), key=lambda j: (-studs_of[j], j))[:56]
    choices = [(64, (255, 255, 255)), (0, (0, 0, 0))]
    for j in sorted(ranked):
        entry_of[j], fill_rgb[j] = len(choices) - 1, rgb_of(active[j])
        choices.append((entry_of[j], fill_rgb[j]))
    for j in range(n):
        if j not in entry_of:
            rgb = rgb_of(active[j])
            best = min(choices, key=lambda e: sum((a - b) ** 2 for a, b in zip(rgb, e[1])))
            entry_of[j], fill_rgb[j] = best
    WHITE, BLACK = 64, 0


def letters(column):
    out = ""
    while column > 0:
        column, rest = divmod(column - 1, 26)
        out = chr(65 + rest) + out
    return out


def ref(row, column):
    return "%s%d" % (letters(column), row)


def parse_ref(text_ref):
    i = 0
    while text_ref[i].isalpha():
        i += 1
    column = 0
    for ch in text_ref[:i]:
        column = column * 26 + ord(ch) - 64
    return int(text_ref[i:]), column


class Sheet:
    """The expected content of one sheet: per cell value or formula and format."""

    def __init__(self):
        self.cells = {}
        self.widths = {}
        self.heights = {}

    def cell(self, r, c):
        if (r, c) not in self.cells:
            self.cells[(r, c)] = {"value": None, "formula": None, "font_height": 200, "font_colour": None,
                                  "hor": 0, "vert": 2, "fill": None, "borders": {}, "format": "General"}
        return self.cells[(r, c)]

    def each(self, r1, c1, r2, c2):
        for r in range(min(r1, r2), max(r1, r2) + 1):
            for c in range(min(c1, c2), min(max(c1, c2), 256) + 1):
                yield self.cell(r, c)

    def set(self, r1, c1, r2=None, c2=None, **attributes):
        for cell in self.each(r1, c1, r1 if r2 is None else r2, c1 if c2 is None else c2):
            cell.update(attributes)

    def value(self, r, c, v):
        cell = self.cell(r, c)
        cell["value"] = v
        cell["formula"] = None

    def formula(self, r, c, f):
        cell = self.cell(r, c)
        cell["formula"] = f
        cell["value"] = None

    def edges(self, r1, c1, r2, c2, colour, which=EDGES):
        c2 = min(c2, 256)
        for edge in which:
            if edge == "left":
                targets = self.each(r1, c1, r2, c1)
            elif edge == "right":
                targets = self.each(r1, c2, r2, c2)
            elif edge == "top":
                targets = self.each(r1, c1, r1, c2)
            else:
                targets = self.each(r2, c1, r2, c2)
            for cell in targets:
                cell["borders"] = dict(cell["borders"])
                cell["borders"][edge] = colour

    def clear(self, r1, c1, r2, c2):
        for r in range(r1, r2 + 1):
            for c in range(c1, min(c2, 256) + 1):
                self.cells.pop((r, c), None)

    def column_width(self, c1, c2, chars):
        # Stored widths include the cell padding: (characters x 7 + 5) / 7 digits of 7 pixels, in 1/256.
        for c in range(c1, min(c2, 256) + 1):
            self.widths[c] = 0 if chars <= 0 else int(math.floor((chars * 7 + 5) / 7 * 256))

    def row_height(self, r1, r2, points):
        for r in range(r1, r2 + 1):
            self.heights[r] = int(round(points * 20))


# --- Sheet 1 ------------------------------------------------------------------------------------------------
one = Sheet()
palette = {i: excel_default_palette_b8[i - 1] for i in range(1, 57)}


def studs(s):
    return 3 if s == L else stones[s]["w"] * stones[s]["h"]


def header(s):
    return text(124) if s == L else stones[s]["id"]


def sum_formula(r1, c1, r2, c2):
    # A range is stored top-left corner first, whichever way round it was written (SUM(D2:D1) is D1:D2).
    return "=SUM(%s:%s)" % (ref(min(r1, r2), min(c1, c2)), ref(max(r1, r2), max(c1, c2)))


one.set(1, 1, 2 * n + 10, S + 6, font_height=160, hor=2)
one.set(1, 2, hor=1)
one.column_width(1, 1, 3)
one.column_width(2, 2, 6)
one.column_width(4, S + 6, 6)
one.value(1, 2, text(123))
one.value(n + 7, 2, text(123))
one.set(n + 7, 2, hor=1)
one.set(n + 3, 2, hor=2)
one.set(n + 4, 2, hor=2)
one.value(n + 3, 3, text(126))
one.value(n + 4, 3, text(125))
one.value(n + 4, 2, W * H)
one.value(2 * n + 9, 3, text(103))
one.value(2 * n + 10, 3, text(125))
ministeck = inputs["ministeck"]
priced = any(stones[s]["usage"][c] > 0 and stones[s]["cost"][c] > 0 for s in range(S) for c in range(len(colours)))
if ministeck and not priced:
    one.formula(2 * n + 9, 2, "=%s+%s" % (ref(n + 5, 10), ref(n + 5, 11)))
elif S > 0:
    one.formula(2 * n + 9, 2, sum_formula(2 * n + 9, 4, 2 * n + 9, S + 3))
else:
    one.value(2 * n + 9, 2, 0)
one.value(1, 1, "No.")
one.value(n + 7, 1, "No.")
one.set(n + 8, 3, 2 * n + 9, S + 5, format="0.00")
one.set(2 * n + 9, 2, format="0.00")
one.formula(n + 3, 2, sum_formula(n + 3, 4, n + 3, S + 3))
one.column_width(3, 3, 24 if n > 99 else 18)
one.set(1, 3, 2 * n + 10, 3, hor=1)
for s in range(S):
    col = s + 4
    one.value(1, col, header(s))
    one.value(n + 7, col, header(s))
    for j, c in enumerate(active):
        amount = stones[s]["usage"][c]
        if amount > 0:
            one.value(j + 2, col, amount)
            one.value(n + 8 + j, col, stones[s]["cost"][c] * amount / unity)
    one.value(n + 4, col, studs(s))
    one.formula(n + 3, col, sum_formula(2, col, n + 1, col))
    one.value(2 * n + 10, col, studs(s))
    one.formula(2 * n + 9, col, sum_formula(n + 8, col, 2 * n + 7, col))
for j, c in enumerate(active):
    if 1 <= entry_of[j] <= 56:
        palette[entry_of[j]] = fill_rgb[j]
    number = colours[c].get("number", 0)
    for row in (j + 2, n + 8 + j):
        one.value(row, 1, c + 1)
        one.value(row, 3, colours[c]["name"] + (" (id %d)" % number if number > 0 else ""))
        one.set(row, 2, fill=entry_of[j])
if n <= 54:
    palette[n + 1] = (255, 255, 255)
    palette[n + 2] = (0, 0, 0)


def price(typed):
    """A price field as the program reads it: a decimal point or comma, 0.15 when it is not a number."""
    try:
        value = float(typed.strip().replace(",", "."))
        return value if math.isfinite(value) and "e" not in typed.lower() else 0.15
    except ValueError:
        return 0.15


if inputs["ministeck"]:
    one.value(1, 10, "Sets")
    one.value(1, 11, "Strips")
    one.set(n + 4, 10, n + 5, 11, format="0.00")
    one.value(n + 4, 10, price(inputs["setPrice"]))
    one.value(n + 4, 11, price(inputs["stripPrice"]))
    for j, c in enumerate(active):
        sets = inputs["sets"][c] if c < len(inputs["sets"]) else 0
        strips = inputs["strips"][c] if c < len(inputs["strips"]) else 0
        if sets > 0:
            one.value(j + 2, 10, sets)
        if strips > 0:
            one.value(j + 2, 11, strips)
    for col in (10, 11):
        one.formula(n + 3, col, sum_formula(2, col, n + 2, col))
        one.formula(n + 5, col, "=%s*%s" % (ref(n + 4, col), ref(n + 3, col)))

# --- Stud maps ----------------------------------------------------------------------------------------------
split = W > 255
p = 224 if split else W
parts = -(-W // 224) if split else 1
wall = inputs["sideways"] and inputs["duploLayout"]
ratio = inputs["cellRatio"]
bricks = {(x, y): (g, bw, bh) for x, y, g, bw, bh in inputs["bricks"]}
LSHAPE_EDGES = {1: ("bottom", "left"), 2: ("left", "top"), 3: ("right", "top"), 4: ("bottom", "right"),
                5: ("left", "right", "top"), 6: ("bottom", "left", "right"), 7: ("bottom", "left", "top"),
                8: ("bottom", "right", "top")}


def lightness(j):
    rgb = fill_rgb[j]
    return (max(rgb) + min(rgb)) // 2


DIGIT = 0.64 * 96 / 72 / 7


def number_width(largest, points, least):
    return max(least, len(str(largest)) * points * DIGIT + 0.25)


def fitting_font(largest, chars, points):
    fit = (chars - 0.25) / (len(str(largest)) * DIGIT)
    return min(max(math.floor(fit * 2) / 2, 5.0), points)


maps = []
for k in range(1, parts + 1):
    m = Sheet()
    last = split and k == parts
    width = W - (k - 1) * 224 if last else p
    area = min(width + 2 if (last or not split) else p + 18, 256)
    points = 6 if n >= 100 else 7
    last_number = (k - 1) * 224 + width
    stud_width = max(number_width(len(colours), points, 1.8), number_width(last_number, 5, 1.8))
    m.set(1, 1, H + 2, area, font_height=points * 20, fill=WHITE, hor=2, vert=1)
    m.column_width(1, area, stud_width)
    m.row_height(1, H + 2, max(ratio, 1 / ratio) * 12)
    for a in range(1, width + 1):
        m.value(1, a + 1, (k - 1) * 224 + a)
    header = fitting_font(last_number, stud_width, points)
    if width > 0 and header != points:
        m.set(1, 2, 1, width + 1, font_height=int(header * 20))
    for y in range(1, H + 1):
        m.value(y + 1, 1, y)
    m.column_width(1, 1, number_width(H, points, 2.2))
    if wall:
        m.clear(H // 2 + 2, 1, H + 2, area)
        m.row_height(H // 2 + 2, H + 2, 12)
    for a in range(0, p + 1):
        for y in range(H):
            x = (k - 1) * p + a
            if x >= W or (x, y) not in bricks:
                continue
            g, bw, bh = bricks[(x, y)]
            if bw == 0 or bh == 0:
                continue
            j = position.get(g, -1)
            font = BLACK if j < 0 or lightness(j) >= 80 else WHITE
            if bw > 0:
                r0, hh = ((y // 2 + 2, 1) if wall else (y + 2, bh))
                c0 = a + 2
                r1, c1 = r0 + hh - 1, min(c0 + bw - 1, 256)
                if j >= 0:
                    m.set(r0, c0, r1, c1, fill=entry_of[j])
                m.edges(r0, c0, r1, c1, 0)
                m.set(r0, c0, r1, c1, font_colour=font)
                for cell in m.each(r0, c0, r1, c1):
                    cell["value"] = g + 1
            else:
                if j >= 0:
                    m.set(y + 2, a + 2, fill=entry_of[j])
                m.edges(y + 2, a + 2, y + 2, a + 2, 0, LSHAPE_EDGES.get(bh, ()))
                m.set(y + 2, a + 2, font_colour=font)
                m.value(y + 2, a + 2, g + 1)
    maps.append(m)


# --- Cached formula results, the way the spreadsheet computes them ------------------------------------------
def evaluate(sheet, r, c, busy=()):
    cell = sheet.cells.get((r, c))
    if cell is None:
        return 0.0
    f = cell["formula"]
    if f is None:
        return cell["value"]
    if f.startswith("=SUM("):
        (r1, c1), (r2, c2) = [parse_ref(x) for x in f[5:-1].split(":")]
        total = 0.0
        for rr in range(min(r1, r2), max(r1, r2) + 1):
            for cc in range(min(c1, c2), max(c1, c2) + 1):
                v = evaluate(sheet, rr, cc, busy + ((r, c),))
                if isinstance(v, (int, float)) and not isinstance(v, bool):
                    total += v
        return total
    operator = "+" if "+" in f else "*"
    left, right = [parse_ref(x) for x in f[1:].split(operator)]
    values = []
    for rr, cc in (left, right):
        v = evaluate(sheet, rr, cc)
        if v is None:
            v = 0.0
        if isinstance(v, str):
            try:
                v = float(v)
            except ValueError:
                return ("error", 0x0F)
        values.append(v)
    return values[0] + values[1] if operator == "+" else values[0] * values[1]


# --- Comparison -----------------------------------------------------------------------------------------------
names = [text(123) or "Sheet"]
base = text(128) or "Sheet"
names += [base] if parts == 1 else ["%s %d" % (base, k) for k in range(1, parts + 1)]
check.eq("sheet names", wb.book.sheet_names(), names)
check.eq("sheet count", wb.book.nsheets, 1 + parts)
check.eq("warning", inputs["warning"],
         "" if n <= 56 else "%s (%d) \r%s" % (text(154), n, text(155)))
for entry in range(1, 57):
    check.eq("palette %d" % entry, wb.palette(entry), palette[entry])


def colour_index(entry):
    return None if entry is None else {0: 0, 64: 1}.get(entry, entry + 7)


def compare(index, sheet):
    xsheet = wb.sheet(index)
    rows = max([r for r, _ in sheet.cells] + [xsheet.nrows])
    cols = max([c for _, c in sheet.cells] + [xsheet.ncols])
    for r in range(1, rows + 1):
        for c in range(1, cols + 1):
            want = sheet.cells.get((r, c)) or Sheet().cell(r, c)
            where = "sheet %d %s " % (index, ref(r, c))
            got_value = wb.value(index, r, c)
            if want["formula"] is not None:
                check.eq(where + "formula", wb.formula(index, r, c), want["formula"])
                check.eq(where + "result", got_value, evaluate(sheet, r, c))
            else:
                check.eq(where + "no formula", wb.formula(index, r, c), None)
                v = want["value"]
                check.eq(where + "value", got_value, float(v) if isinstance(v, int) else v)
            st = wb.style(index, r, c)
            check.eq(where + "font height", st["font_height"], want["font_height"])
            check.eq(where + "font colour", st["font_colour"],
                     0x7FFF if want["font_colour"] is None else colour_index(want["font_colour"]))
            check.eq(where + "fill", st["fill"], colour_index(want["fill"]))
            check.eq(where + "hor", st["hor"], want["hor"])
            check.eq(where + "vert", st["vert"], want["vert"])
            check.eq(where + "format", st["format"], want["format"])
            check.eq(where + "edges", {e: v for e, v in st["borders"].items()},
                     {e: (1, colour_index(v)) for e, v in want["borders"].items()})
    for c in range(1, 257):
        check.eq("sheet %d width of column %d" % (index, c), wb.column_width(index, c), sheet.widths.get(c))
    for r in range(1, rows + 2):
        check.eq("sheet %d height of row %d" % (index, r), wb.row_height(index, r), sheet.heights.get(r))


for index, sheet in enumerate([one] + maps):
    compare(index, sheet)

# --- Literal expectations from the test -----------------------------------------------------------------------
for sheet, where, what, want in inputs["expect"]:
    label = "expected sheet %d %s %s" % (sheet, where, what)
    if where == "sheets":
        check.eq(label, wb.book.nsheets, want)
    elif where == "warning":
        check.eq(label, inputs["warning"], want)
    elif where == "palette":
        check.eq(label, wb.palette(int(what)), tuple(want))
    elif where == "row_height":
        check.eq(label, wb.row_height(sheet, int(what)), want)
    else:
        r, c = parse_ref(where)
        if what == "value":
            check.eq(label, wb.value(sheet, r, c), float(want) if isinstance(want, int) else want)
        elif what == "formula":
            check.eq(label, wb.formula(sheet, r, c), want)
        elif what == "edges":
            check.eq(label, sorted(wb.style(sheet, r, c)["borders"]), want)
        elif what in ("fill", "font_colour"):
            check.eq(label, wb.style(sheet, r, c)[what], None if want is None else want + 7)
        else:
            check.eq(label, wb.style(sheet, r, c)[what], want)
check.finish()
