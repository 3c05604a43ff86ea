"""Opens a parts-list workbook (the Lego run of PartsListTest) in LibreOffice, converts its first sheet to
CSV and checks the cells as LibreOffice shows them.

Usage: check_libreoffice.py SOFFICE WORKBOOK.xls WORK_FOLDER"""

import csv
import os
import subprocess
import sys

from xlsread import Checker

soffice, path, work = sys.argv[1:4]
check = Checker("LibreOffice")
profile = "file://" + os.path.join(work, "profile")
# The CSV filter's ninth option saves the cells as shown, so number formats such as "0.00" are checked too.
csv_filter = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"
result = subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to", csv_filter,
                         "--outdir", work, path], capture_output=True, text=True, timeout=300)
out = os.path.join(work, os.path.splitext(os.path.basename(path))[0] + ".csv")
if not check.true("conversion ran: %s %s" % (result.stdout, result.stderr), result.returncode == 0 and
                  os.path.exists(out)):
    check.finish()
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
