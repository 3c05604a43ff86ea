#!/usr/bin/python3
"""Checks that a combination run's money agrees to the cent: the cost lines of the square plates' workbook
(sheet 1, below the amounts), the wanted list's maximum price times quantity, and the run's estimated cost as
tessarium-cli printed it ("estimated cost 12.34 EUR").
usage: check_combo_totals.py SQUARE.xls WANTED.xml RUN_OUTPUT"""
import re
import sys
import xml.etree.ElementTree as ET

import xlrd

square_xls, wanted, run_output = sys.argv[1:4]
sheet = xlrd.open_workbook(square_xls).sheet_by_index(0)
headers = [r for r in range(sheet.nrows) if sheet.cell_value(r, 0) == 'No.']
workbook = 0.0
for r in range(headers[1] + 1, sheet.nrows):
    if not isinstance(sheet.cell_value(r, 0), float):
        break
    workbook += sum(sheet.cell_value(r, c) or 0.0 for c in (3, 4))
listed = sum(float(item.findtext('MAXPRICE')) * int(item.findtext('MINQTY')) for item in ET.parse(wanted).getroot())
match = re.search(r'estimated cost ([0-9.]+) ', open(run_output).read())
if not match:
    sys.exit('no estimated cost in the run output')
estimate = float(match.group(1))
cents = [round(value * 100) for value in (workbook, listed, estimate)]
if len(set(cents)) != 1:
    sys.exit('workbook %.4f, wanted list %.4f, estimated cost %.2f do not agree' % (workbook, listed, estimate))
