"""Checks the parts list of the largest mosaic (PartsListTest.LargestMosaicNeedsDifat): the file needs DIFAT
sectors, the stud map is split into 224-column sheets, and every stud cell holds the colour number of the
brick laid there. The layout is the one the test builds: in every row, a 1 x 2 brick starts at each column
x with x % 3 == 0 (when x + 1 < N) and a 1 x 1 brick at each x % 3 == 2; the colour is (x * 7 + y) % 50.

Usage: check_largest_mosaic.py WORKBOOK.xls N"""

import struct
import sys

from xlsread import Checker, Workbook

path, N = sys.argv[1], int(sys.argv[2])
check = Checker("largest mosaic")
with open(path, "rb") as f:
    header = f.read(512)
fat_sectors, = struct.unpack_from("<I", header, 44)
difat_sectors, = struct.unpack_from("<I", header, 72)
check.true("more than 109 FAT sectors (%d)" % fat_sectors, fat_sectors > 109)
check.true("DIFAT sectors present", difat_sectors >= 1)

wb = Workbook(path)
parts = -(-N // 224)
check.eq("sheet count", wb.book.nsheets, 1 + parts)


def origin(x):
    """(width, colour index) of the brick whose origin is column x in every row y (colour per row below)."""
    if x % 3 == 0 and x + 1 < N:
        return 2
    if x % 3 == 2:
        return 1
    return 0


for k in range(1, parts + 1):
    sheet = wb.sheet(k)
    width = N - (k - 1) * 224 if k == parts else 224
    area = width + 2 if k == parts else 242
    check.eq("part %d size" % k, (sheet.nrows, sheet.ncols), (N + 2, area))
    check.eq("part %d column numbers" % k, sheet.row_values(0, 1, width + 1),
             [float((k - 1) * 224 + a) for a in range(1, width + 1)])
    check.eq("part %d row numbers" % k, sheet.col_values(0, 1, N + 1), [float(y) for y in range(1, N + 1)])
    for y in range(N):
        want = [""] * (area - 1)
        for a in range(0, 225):
            x = (k - 1) * 224 + a
            if x >= N:
                break
            bw = origin(x)
            for i in range(bw):
                if a + 1 + i < area:
                    want[a + i] = float((x * 7 + y) % 50 + 1)
        got = sheet.row_values(y + 1, 1, area)
        check.eq("part %d row %d" % (k, y + 1), got, want)
check.finish()
