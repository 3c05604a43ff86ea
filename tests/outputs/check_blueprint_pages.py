"""Renders every grid page of a blueprint and checks that each stud of the mosaic shows in its brick's colour.

Usage: check_blueprint_pages.py EXPECTED.json BLUEPRINT.pdf WORK_FOLDER

EXPECTED.json holds the page geometry (W, H, PH, PV, stud size I, margin M, the pages in document order with
their first column and row) and the capped colour of every stud ("studs", row by row). Each page is rendered
with pdftoppm at 144 pixels per inch; the stud (j, k) of a page is looked at halfway across and near its bottom,
away from the label at its top left and from the outline at its edges. Every stud of the mosaic must show its
brick's colour on the page that holds it (so a brick crossing a page edge shows on both pages), and the paper
right of and below each page's grid (the margins) must stay white."""

import json
import os
import subprocess
import sys

from xlsread import Checker

layout = json.load(open(sys.argv[1]))
pdf, work = sys.argv[2], sys.argv[3]
check = Checker("blueprint pages")
W, H, PH, PV, I, M = (layout[k] for k in ("W", "H", "PH", "PV", "I", "M"))
SCALE = 2  # 144 pixels per inch: two pixels a point


def render(number):
    base = os.path.join(work, "page%d" % number)
    subprocess.run(["pdftoppm", "-r", "144", "-f", str(number), "-l", str(number), "-singlefile", pdf, base],
                   check=True, timeout=120)
    with open(base + ".ppm", "rb") as f:
        data = f.read()
    # Binary PPM: "P6\n<w> <h>\n255\n" then RGB bytes.
    parts = data.split(b"\n", 3)
    width, height = (int(v) for v in parts[1].split())
    return width, height, parts[3]


def pixel(page, x, y):
    width, _, data = page
    i = 3 * (int(y) * width + int(x))
    return tuple(data[i:i + 3])


def near(got, want, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


wrong = []
margin_ink = []
for number, page in enumerate(layout["pages"], start=1):
    image = render(number)
    fc, fr = page["firstColumn"], page["firstRow"]
    columns, rows = min(PH, W - fc), min(PV, H - fr)
    for k in range(fr, fr + rows):
        for j in range(fc, fc + columns):
            x = (M + (j - fc + 0.5) * I) * SCALE
            y = (M + (k - fr + 0.85) * I) * SCALE
            want = tuple(layout["studs"][k * W + j])
            got = pixel(image, x, y)
            if not near(got, want):
                wrong.append("page %d stud (%d, %d): got %s, want %s" % (number, j + 1, k + 1, got, want))
    # Right of and below the grid, up to the paper's edge: white paper.
    right = M + columns * I + 2
    bottom = M + rows * I + 2
    width, height, _ = image
    for yy in range(M * SCALE, int(bottom * SCALE), 3):
        for xx in range(int(right * SCALE), width, 3):
            if not near(pixel(image, xx, yy), (255, 255, 255), 2):
                margin_ink.append("page %d at (%d, %d) pt" % (number, xx // SCALE, yy // SCALE))
                break
    for xx in range(M * SCALE, int(right * SCALE), 3):
        for yy in range(int(bottom * SCALE), height, 3):
            if not near(pixel(image, xx, yy), (255, 255, 255), 2):
                margin_ink.append("page %d at (%d, %d) pt" % (number, xx // SCALE, yy // SCALE))
                break

check.eq("studs not shown in their colour (%d)" % len(wrong), wrong[:10], [])
check.eq("ink in the margins (%d)" % len(margin_ink), margin_ink[:10], [])
check.finish()
