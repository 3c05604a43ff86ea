#!/usr/bin/python3
"""Checks the combination outputs of one mosaic of W x H studs against each other: the square and the round
plates' workbooks, the blueprint and the wanted list. Every stud is one square plate (3024) and one round plate
(4073), so each kind adds up to W x H in every file, and the files agree per BrickLink colour.
usage: check_combo_outputs.py W H SQUARE.xls ROUND.xls BLUEPRINT.pdf WANTED.xml"""
import re
import subprocess
import sys
import xml.etree.ElementTree as ET
from collections import Counter

import xlrd

W, H = int(sys.argv[1]), int(sys.argv[2])
square_xls, round_xls, pdf, wanted = sys.argv[3:7]
studs = W * H
problems = []


def check(condition, text):
    if not condition:
        problems.append(text)


def parts_sheet(path):
    """{colour id: (square amount, round amount)} and {list number: colour id} of sheet 1."""
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    amounts, ids = {}, {}
    for r in range(1, sheet.nrows):
        label = sheet.cell_value(r, 2)
        match = re.search(r'\(id (\d+)\)$', str(label))
        if not match:
            break
        cid = int(match.group(1))
        value = lambda c: int(sheet.cell_value(r, c) or 0)
        amounts[cid] = (value(3), value(4))
        ids[int(sheet.cell_value(r, 0))] = cid
    return amounts, ids


def stud_map(path, ids):
    """Plates per colour id drawn in the stud map sheets (one number per stud cell)."""
    book = xlrd.open_workbook(path)
    counts = Counter()
    for sheet in book.sheets()[1:]:
        if not sheet.name.startswith('Stud map'):
            continue
        for r in range(1, sheet.nrows):
            for c in range(1, sheet.ncols):
                value = sheet.cell_value(r, c)
                if value != '':
                    counts[ids[int(value)]] += 1
    return counts


amounts, ids = parts_sheet(square_xls)
round_amounts, _ = parts_sheet(round_xls)
check(amounts == round_amounts, 'the two workbooks list different plates: %s / %s' % (amounts, round_amounts))
for kind, name in ((0, 'square'), (1, 'round')):
    total = sum(a[kind] for a in amounts.values())
    check(total == studs, '%s plates in the workbook: %d, not %d' % (name, total, studs))
for kind, path in ((0, square_xls), (1, round_xls)):
    drawn = stud_map(path, ids)
    expected = Counter({cid: a[kind] for cid, a in amounts.items() if a[kind] > 0})
    check(drawn == expected, 'stud map of %s: %s, parts list: %s' % (path, dict(drawn), dict(expected)))

# The blueprint: its title, and the plates-per-page table (square and round columns per grid page).
info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True).stdout
check('Tessarium Combo document' in info, 'blueprint title: ' + info)
text = subprocess.run(['pdftotext', '-layout', pdf, '-'], capture_output=True, text=True).stdout
pdf_counts = Counter()
for line in text.splitlines():
    match = re.match(r'\s*\d+ .+ \(code: (\d+)\)\s+([\d ]+)$', line)
    if match:
        numbers = [int(n) for n in match.group(2).split()]
        cid = int(match.group(1))
        pdf_counts[(cid, 0)] += sum(numbers[0::2])
        pdf_counts[(cid, 1)] += sum(numbers[1::2])
for kind, name in ((0, 'square'), (1, 'round')):
    total = sum(n for (cid, k), n in pdf_counts.items() if k == kind)
    check(total == studs, '%s plates in the blueprint: %d, not %d' % (name, total, studs))
    for cid, a in amounts.items():
        check(pdf_counts[(cid, kind)] == a[kind], 'blueprint, colour %d, %s: %d, workbook %d'
              % (cid, name, pdf_counts[(cid, kind)], a[kind]))

# The wanted list: 3024 rows first, then 4073 rows, each kind adding up to W x H.
items = [(i.findtext('ITEMID'), int(i.findtext('COLOR')), int(i.findtext('MINQTY')))
         for i in ET.parse(wanted).getroot().iter('ITEM')]
parts = [part for part, _, _ in items]
check(parts == sorted(parts, key=lambda p: p != '3024') and set(parts) <= {'3024', '4073'},
      'wanted list order: %s' % parts)
for kind, part in ((0, '3024'), (1, '4073')):
    listed = {cid: qty for p, cid, qty in items if p == part}
    check(sum(listed.values()) == studs, '%s in the wanted list: %d, not %d' % (part, sum(listed.values()), studs))
    check(listed == {cid: a[kind] for cid, a in amounts.items() if a[kind] > 0},
          '%s in the wanted list: %s, workbook %s' % (part, listed, amounts))

for problem in problems:
    print('FAIL:', problem)
sys.exit(1 if problems else 0)
