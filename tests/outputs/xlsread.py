"""Reads an .xls workbook back for the tests, with xlrd (the outside reader) plus a small walk over the raw
BIFF records for what xlrd does not keep (formula tokens, record kinds, EXTSST)."""

import os
import struct
import sys

import xlrd
from xlrd import compdoc
from xlrd import formula as xlformula

EDGES = ("left", "top", "right", "bottom")


class Workbook:
    def __init__(self, path):
        self.path = path
        self.book = xlrd.open_workbook(path, formatting_info=True, logfile=open(os.devnull, "w"))
        with open(path, "rb") as f:
            data = f.read()
        self.compound = compdoc.CompDoc(data, logfile=open(os.devnull, "w"))
        self.stream = self.compound.get_named_stream("Workbook")
        self.records = list(read_records(self.stream))
        self.formulas = {}        # (sheet, row, col) -> "=..." decompiled from the stored tokens
        self.formula_tokens = {}  # (sheet, row, col) -> raw token bytes
        self.cell_records = {}    # (sheet, row, col) -> record id that stored the cell
        self._walk()

    def _walk(self):
        sheet = -1
        for rid, data, _ in self.records:
            if rid == 0x0809:
                kind = struct.unpack_from("<H", data, 2)[0]
                if kind == 0x0010:
                    sheet += 1
                continue
            if sheet < 0:
                continue
            if rid == 0x0006:
                r, c = struct.unpack_from("<HH", data, 0)
                cce = struct.unpack_from("<H", data, 20)[0]
                tokens = data[22:22 + cce]
                text = xlformula.decompile_formula(self.book, tokens, cce, xlformula.FMLA_TYPE_CELL,
                                                   browx=r, bcolx=c)
                self.formulas[(sheet, r, c)] = "=" + text
                self.formula_tokens[(sheet, r, c)] = tokens
                self.cell_records[(sheet, r, c)] = rid
            elif rid in (0x0203, 0x027E, 0x00FD, 0x0201):
                r, c = struct.unpack_from("<HH", data, 0)
                self.cell_records[(sheet, r, c)] = rid
            elif rid in (0x00BD, 0x00BE):
                r, first = struct.unpack_from("<HH", data, 0)
                last = struct.unpack_from("<H", data, len(data) - 2)[0]
                for c in range(first, last + 1):
                    self.cell_records[(sheet, r, c)] = rid

    def sheet(self, index):
        return self.book.sheet_by_index(index)

    def value(self, sheet, row, col):
        """Value of a 1-based cell: number, text, ('error', code), or None when empty."""
        sh = self.sheet(sheet)
        r, c = row - 1, col - 1
        if r >= sh.nrows or c >= sh.ncols:
            return None
        cell = sh.cell(r, c)
        if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            return None
        if cell.ctype == xlrd.XL_CELL_ERROR:
            return ("error", cell.value)
        return cell.value

    def formula(self, sheet, row, col):
        return self.formulas.get((sheet, row - 1, col - 1))

    def style(self, sheet, row, col):
        """Format of a 1-based cell as a plain dict; the default format when the cell is not stored."""
        sh = self.sheet(sheet)
        r, c = row - 1, col - 1
        if r < sh.nrows and c < sh.ncols:
            xfx = sh.cell_xf_index(r, c)
        else:
            xfx = 15
        xf = self.book.xf_list[xfx]
        font = self.book.font_list[xf.font_index]
        fill = None
        if xf.background.fill_pattern == 1:
            fill = xf.background.pattern_colour_index
        borders = {}
        for edge in EDGES:
            line = getattr(xf.border, edge + "_line_style")
            if line:
                borders[edge] = (line, getattr(xf.border, edge + "_colour_index"))
        return {
            "xf": xfx,
            "font_height": font.height,
            "font_colour": font.colour_index,
            "hor": xf.alignment.hor_align,
            "vert": xf.alignment.vert_align,
            "fill": fill,
            "borders": borders,
            "format": self.book.format_map[xf.format_key].format_str,
        }

    def column_width(self, sheet, col):
        info = self.sheet(sheet).colinfo_map.get(col - 1)
        return None if info is None else info.width

    def row_height(self, sheet, row):
        info = self.sheet(sheet).rowinfo_map.get(row - 1)
        if info is None or not info.height_mismatch:
            return None
        return info.height

    def palette(self, entry):
        """RGB of palette entry 1..56 (colour index entry + 7)."""
        return self.book.colour_map[entry + 7]


def read_records(stream):
    pos = 0
    globals_done = False
    depth = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, pos)
        if rid == 0 and size == 0 and globals_done and depth == 0:
            break  # zero padding after the last substream
        data = stream[pos + 4:pos + 4 + size]
        yield rid, data, pos
        if rid == 0x0809:
            depth += 1
        elif rid == 0x000A:
            depth -= 1
            globals_done = True
        pos += 4 + size


class Checker:
    """Collects failed expectations and reports them all at the end."""

    def __init__(self, name):
        self.name = name
        self.failures = []
        self.count = 0

    def eq(self, what, got, want):
        self.count += 1
        if isinstance(want, float) and isinstance(got, float):
            ok = abs(got - want) <= 1e-9 * max(1.0, abs(want))
        else:
            ok = got == want
        if not ok:
            self.failures.append("%s: got %r, want %r" % (what, got, want))
        return ok

    def true(self, what, condition):
        self.count += 1
        if not condition:
            self.failures.append(what)
        return condition

    def finish(self):
        if self.failures:
            print("%s: %d of %d checks failed" % (self.name, len(self.failures), self.count))
            for f in self.failures[:60]:
                print("  " + f)
            if len(self.failures) > 60:
                print("  ... and %d more" % (len(self.failures) - 60))
            sys.exit(1)
        print("%s: %d checks passed" % (self.name, self.count))
