"""Opens a parts-list workbook in LibreOffice and checks what LibreOffice shows.

Usage: check_libreoffice.py SOFFICE WORKBOOK.xls WORK_FOLDER
       check_libreoffice.py SOFFICE WORKBOOK.xls WORK_FOLDER --shown TEXT...

The first form converts the first sheet (the Lego run of PartsListTest) to CSV and checks its cells as shown.
The second prints every sheet to PDF as LibreOffice lays it out (column widths, fonts, recalculated formulas),
reads the text back with pdftotext and fails on any "#" (a number too wide for its column shows as "###", a
formula over a text shows "#VALUE!"), and checks that each TEXT is shown as a word of its own."""

import csv
import os
import shutil
import subprocess
import sys

from xlsread import Checker

soffice, path, work = sys.argv[1:4]
shown = sys.argv[5:] if len(sys.argv) > 4 and sys.argv[4] == "--shown" else None
check = Checker("LibreOffice")
profile = "file://" + os.path.join(work, "profile")
base = os.path.splitext(os.path.basename(path))[0]


def convert(target, extension):
    result = subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", target,
                             "--outdir", work, path], capture_output=True, text=True, timeout=300)
    out = os.path.join(work, base + extension)
    if not check.true("conversion ran: %s %s" % (result.stdout, result.stderr), result.returncode == 0 and
                      os.path.exists(out)):
        check.finish()
    return out


if shown is not None:
    pdf = convert("pdf", ".pdf")
    keep = os.environ.get("TESSARIUM_KEEP_PDF_OUTPUT")
    if keep:
        # The printed workbook stays there to be looked at.
        os.makedirs(keep, exist_ok=True)
        shutil.copy(pdf, keep)
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, timeout=120).stdout
    marks = [line.strip() for line in text.splitlines() if "#" in line]
    check.eq("lines with '#' in the printed workbook", marks[:5], [])
    words = set(text.split())
    for want in shown:
        check.true("'%s' is shown" % want, want in words)
    check.finish()
    sys.exit(0)

# The CSV filter's ninth option saves the cells as shown, so number formats such as "0.00" are checked too.
out = convert("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", ".csv")
with open(out, newline="", encoding="utf-8", errors="replace") as f:
    rows = list(csv.reader(f))


def cell(ref):
    column = ord(ref[0]) - 65
    row = int(ref[1:]) - 1
    if row >= len(rows) or column >= len(rows[row]):
        return ""
    return rows[row][column]


for ref, want in [("B1", "Parts list"), ("D1", "3003"), ("C2", "White"), ("F2", "4"), ("B6", "14"),
                  ("E6", "4"), ("B7", "24"), ("D11", "0.05"), ("F15", "0.30"), ("B15", "0.54"),
                  ("C15", "Total cost")]:
    check.eq(ref, cell(ref), want)
check.finish()
